// Editing a template: its name and description, then its visa pieces and preparation items. The
// save checks everything again (`enregistrerModele`) and shows its French reason when it refuses.
import { useState } from 'react';
import { useShell } from '../core/ecran/contexte';
import { obtenirBaseLocale } from '../core/db';
import { Modale } from '../core/ui/Modale';
import {
  CATEGORIES_PREP,
  LIMITES_MODELE,
  TYPES_PIECE,
  type ModelePreparation,
  type PieceModele,
  type PreparatifModele,
} from './modele';
import { enregistrerModele } from './modeles-base';
import { LigneEditeurModele } from './LigneEditeurModele';

const nouvellePiece = (): PieceModele => ({
  type_piece: TYPES_PIECE[0],
  organisme: '',
  observations: '',
  par_voyageur: true,
  jours_avant_depart: 45,
  frais: 0,
});
const nouveauPreparatif = (): PreparatifModele => ({
  categorie_prep: CATEGORIES_PREP[0],
  designation: '',
  observations: '',
  jours_avant_depart: 7,
  par_voyageur: false,
});

export function ModaleEditeurModele({ modele, fermer }: { modele: ModelePreparation; fermer(message?: string): void }) {
  const s = useShell();
  const [brouillon, setBrouillon] = useState<ModelePreparation>(() => structuredClone(modele));
  const [erreur, setErreur] = useState('');
  const [occupe, setOccupe] = useState(false);
  const changer = (partiel: Partial<ModelePreparation>) => setBrouillon({ ...brouillon, ...partiel });
  const changerPiece = (i: number, partiel: Partial<PieceModele>) =>
    changer({ pieces: brouillon.pieces.map((p, j) => (j === i ? { ...p, ...partiel } : p)) });
  const changerPreparatif = (i: number, partiel: Partial<PreparatifModele>) =>
    changer({ preparatifs: brouillon.preparatifs.map((p, j) => (j === i ? { ...p, ...partiel } : p)) });
  const plein = brouillon.pieces.length + brouillon.preparatifs.length >= LIMITES_MODELE.elements;

  const enregistrer = async () => {
    setOccupe(true);
    const r = await enregistrerModele(obtenirBaseLocale(), brouillon, s.droits, s.utilisateur);
    setOccupe(false);
    if (r.ok) fermer(r.message);
    else setErreur(r.message);
  };

  return (
    <Modale
      nom="Modèle de préparation"
      testId="modale-editeur-modele"
      classe="zephal-modale-large"
      fermer={() => !occupe && fermer()}
    >
      <h2>{modele.est_depart ? 'Copie du modèle de départ' : 'Modèle de préparation'}</h2>
      <label className="zephal-field">
        <span className="zephal-label">Nom *</span>
        <input
          className="zephal-input"
          data-testid="nom-modele"
          maxLength={LIMITES_MODELE.nom}
          value={brouillon.nom}
          onChange={(e) => changer({ nom: e.target.value })}
        />
      </label>
      <label className="zephal-field">
        <span className="zephal-label">Description</span>
        <textarea
          className="zephal-input"
          rows={2}
          maxLength={LIMITES_MODELE.texte}
          value={brouillon.description}
          onChange={(e) => changer({ description: e.target.value })}
        />
      </label>

      <h3 className="zephal-section-titre">Pièces du dossier visa</h3>
      {brouillon.pieces.map((p, i) => (
        <LigneEditeurModele
          key={i}
          testId={`piece-modele-${i}`}
          genre={{
            libelle: 'Document / Formalité',
            options: TYPES_PIECE,
            valeur: p.type_piece,
            changer: (v) => changerPiece(i, { type_piece: v }),
          }}
          texte={{
            libelle: 'Consignes',
            indication: 'Consignes',
            max: LIMITES_MODELE.texte,
            valeur: p.observations,
            changer: (v) => changerPiece(i, { observations: v }),
          }}
          joursAvantDepart={{
            max: LIMITES_MODELE.jours,
            valeur: p.jours_avant_depart,
            changer: (v) => changerPiece(i, { jours_avant_depart: v }),
          }}
          parVoyageur={{ valeur: p.par_voyageur, changer: (v) => changerPiece(i, { par_voyageur: v }) }}
          libelleRetirer="Retirer la pièce"
          retirer={() => changer({ pieces: brouillon.pieces.filter((_p, j) => j !== i) })}
        />
      ))}
      <button
        type="button"
        className="zephal-btn discret"
        data-testid="ajouter-piece-modele"
        disabled={plein}
        onClick={() => changer({ pieces: [...brouillon.pieces, nouvellePiece()] })}
      >
        Ajouter une pièce
      </button>

      <h3 className="zephal-section-titre">Préparatifs santé et valise</h3>
      {brouillon.preparatifs.map((p, i) => (
        <LigneEditeurModele
          key={i}
          testId={`preparatif-modele-${i}`}
          genre={{
            libelle: 'Catégorie',
            options: CATEGORIES_PREP,
            valeur: p.categorie_prep,
            changer: (v) => changerPreparatif(i, { categorie_prep: v }),
          }}
          texte={{
            libelle: 'Élément ou vaccin',
            indication: 'Élément ou vaccin *',
            max: LIMITES_MODELE.nom,
            valeur: p.designation,
            changer: (v) => changerPreparatif(i, { designation: v }),
          }}
          joursAvantDepart={{
            max: LIMITES_MODELE.jours,
            valeur: p.jours_avant_depart,
            changer: (v) => changerPreparatif(i, { jours_avant_depart: v }),
          }}
          parVoyageur={{ valeur: p.par_voyageur, changer: (v) => changerPreparatif(i, { par_voyageur: v }) }}
          libelleRetirer="Retirer le préparatif"
          retirer={() => changer({ preparatifs: brouillon.preparatifs.filter((_p, j) => j !== i) })}
        />
      ))}
      <button
        type="button"
        className="zephal-btn discret"
        data-testid="ajouter-preparatif-modele"
        disabled={plein}
        onClick={() => changer({ preparatifs: [...brouillon.preparatifs, nouveauPreparatif()] })}
      >
        Ajouter un préparatif
      </button>

      {erreur && (
        <p className="zephal-error" role="alert" data-testid="erreur-modele">
          {erreur}
        </p>
      )}
      <div className="zephal-modale-actions">
        <button type="button" className="zephal-btn" disabled={occupe} onClick={() => fermer()}>
          Annuler
        </button>
        <button
          type="button"
          className="zephal-btn primaire"
          data-testid="enregistrer-modele"
          disabled={occupe}
          onClick={() => void enregistrer()}
        >
          Enregistrer le modèle
        </button>
      </div>
    </Modale>
  );
}
