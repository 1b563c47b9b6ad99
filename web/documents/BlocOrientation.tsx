// Settings block: the remembered A4 orientation of record sheets, lists and
// blank forms on this device.
import { useState } from 'react';
import { SelecteurOrientation } from './SelecteurOrientation';
import {
  definirOrientation,
  lirePreferencesOrientation,
  nomOrientation,
  reinitialiserOrientations,
  type Orientation,
  type TypeDocument,
} from './orientation';

const RANGEES: readonly { libelle: string; type: TypeDocument; message: string }[] = [
  { libelle: 'Fiches individuelles', type: 'fiche', message: 'Orientation des fiches individuelles enregistrée' },
  {
    libelle: 'États récapitulatifs & tableaux',
    type: 'liste',
    message: 'Orientation des états récapitulatifs enregistrée',
  },
  { libelle: 'Fiches vierges terrain (PDF)', type: 'vierge', message: 'Orientation des fiches vierges enregistrée' },
];

export function BlocOrientation({ afficherMessage }: { afficherMessage(message: string): void }) {
  const [preferences, setPreferences] = useState(() => lirePreferencesOrientation());

  const choisir = (type: TypeDocument, message: string, orientation: Orientation) => {
    setPreferences(definirOrientation(type, orientation));
    afficherMessage(`${message} : ${nomOrientation(orientation)}.`);
  };

  return (
    <section
      className="zephal-card zephal-carte-parametres"
      id="param-orientation"
      data-testid="bloc-orientation-parametres"
    >
      <h3 className="zephal-carte-titre">Orientation par défaut des impressions et exports PDF</h3>
      <p className="zephal-muted">
        Choisissez l'orientation mémorisée (Portrait ou Paysage) pour vos impressions directes et fichiers PDF. Vous
        pouvez aussi la modifier à tout moment juste avant d'imprimer ou d'exporter.
      </p>
      {RANGEES.map(({ libelle, type, message }) => (
        <div key={type} className="zephal-rangee-orientation">
          <span className="zephal-label">{libelle}</span>
          <SelecteurOrientation
            prefixe={`param-orientation-${type}`}
            type={type}
            valeur={preferences[type]}
            surChoix={(orientation) => choisir(type, message, orientation)}
          />
        </div>
      ))}
      <div className="zephal-actions">
        <button
          type="button"
          className="zephal-btn"
          data-testid="btn-reset-orientation"
          onClick={() => {
            setPreferences(reinitialiserOrientations());
            afficherMessage(
              'Orientations recommandées rétablies (Portrait pour fiches, Paysage pour états et fiches vierges).',
            );
          }}
        >
          Rétablir les recommandations (Portrait / Paysage)
        </button>
      </div>
    </section>
  );
}
