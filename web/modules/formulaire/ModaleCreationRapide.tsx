// Quick creation of a record of another module from a reference field: its
// first fields and every other required one, then the new record's label goes
// into the reference field.
import { texteSur } from '../../core/catalogue/typage';
import { useMemo, useState, type FormEvent } from 'react';
import { ChampDate } from '../../core/dates/ChampDate';
import { calculerChamps } from '../../core/catalogue/champs';
import type { DefinitionChamp, DefinitionModule, ValeursFiche } from '../../core/catalogue/types';
import { libelleFiche } from '../liste';
import { Modale } from '../../core/ui/Modale';
import { enregistrerDansModule, type ContexteEnregistrement } from '../ecran/enregistrement';
import { ChampNombre } from './ChampNombre';
import { EnveloppeChamp } from './EnveloppeChamp';
import { grilleChamps, type PlaceChamp } from './grille';
import { presentationChamp } from './presentation';
import { validerCreationRapide } from './validation';
import { champsCreationRapide, valeursNouvelleFiche } from './valeurs-formulaire';

interface ProprietesCreationRapide {
  cible: DefinitionModule;
  devise: string;
  peutEcrire: boolean;
  contexte(): ContexteEnregistrement;
  fermer(): void;
  /** The record was created: its label and the message to show. */
  creee(libelle: string, message: string): void | Promise<void>;
}

function ControleRapide(p: {
  champ: DefinitionChamp;
  place: PlaceChamp;
  devise: string;
  valeur: unknown;
  changer(v: unknown): void;
}) {
  const { champ, place } = p;
  const presentation = presentationChamp(champ, p.devise);
  const id = `qa-${champ.cle}`;
  const texte = texteSur(p.valeur);
  if (champ.type === 'date') {
    return (
      <ChampDate
        cle={id}
        libelle={presentation.label}
        infobulle={presentation.tooltip}
        valeur={texte}
        requis={champ.obligatoire === true}
        pourcentage={place.pourcentage}
        profilLargeur={place.profil}
        ligne={place.ligne}
        colonneTelephone={place.colonneTelephone}
        onChange={p.changer}
      />
    );
  }
  const commun = { id, name: champ.cle, 'data-testid': `champ-${id}`, title: presentation.hint };
  let controle;
  if (champ.type === 'select' || champ.type === 'statut') {
    controle = (
      <select {...commun} className="zephal-select" value={texte} onChange={(e) => p.changer(e.target.value)}>
        {(champ.options ?? []).map((option) => (
          <option key={option} value={option}>
            {option}
          </option>
        ))}
      </select>
    );
  } else if (champ.type === 'entier' || champ.type === 'montant') {
    controle = (
      <ChampNombre
        {...commun}
        type={champ.type}
        placeholder={presentation.placeholder}
        valeur={p.valeur}
        surChangement={p.changer}
      />
    );
  } else {
    controle = (
      <input
        {...commun}
        type="text"
        className="zephal-input"
        autoComplete="off"
        placeholder={presentation.placeholder}
        value={texte}
        onChange={(e) => p.changer(e.target.value)}
      />
    );
  }
  return (
    <EnveloppeChamp
      place={place}
      court={champ.court}
      idControle={id}
      presentation={presentation}
      requis={champ.obligatoire}
    >
      {controle}
    </EnveloppeChamp>
  );
}

export function ModaleCreationRapide(p: ProprietesCreationRapide) {
  const { cible, devise } = p;
  const champs = useMemo(() => champsCreationRapide(cible), [cible]);
  const grille = useMemo(() => grilleChamps(champs, devise, 'creation_rapide'), [champs, devise]);
  const [valeurs, setValeurs] = useState<ValeursFiche>(() => valeursNouvelleFiche(cible));
  const [modifiee, setModifiee] = useState(false);
  const [erreur, setErreur] = useState('');
  const [enCours, setEnCours] = useState(false);

  const soumettre = async (e: FormEvent) => {
    e.preventDefault();
    if (enCours) return;
    if (!p.peutEcrire) {
      setErreur('Rôle Lecteur : création refusée.');
      return;
    }
    const calculees = calculerChamps(cible, valeurs);
    const probleme = validerCreationRapide(cible, calculees);
    if (probleme) {
      setErreur(probleme);
      return;
    }
    setEnCours(true);
    const resultat = await enregistrerDansModule(p.contexte(), cible.table, { ...calculees, est_exemple: false });
    setEnCours(false);
    if (!resultat.ok || !resultat.fiche) {
      setErreur(resultat.message || 'Création rapide refusée.');
      return;
    }
    const libelle = libelleFiche(cible, resultat.fiche);
    await p.creee(libelle, resultat.message || `${cible.objetCentral} « ${libelle} » créé et sélectionné.`);
  };

  return (
    <Modale
      nom={`Création rapide : ${cible.objetCentral}`}
      testId="modale-creation-rapide"
      fermer={p.fermer}
      saisieEnCours={modifiee}
      classe="zephal-modale-large"
    >
      <form noValidate onSubmit={soumettre}>
        <div className="zephal-formulaire-entete">
          <h2>Création rapide — {cible.objetCentral}</h2>
          <button type="button" className="zephal-btn discret" onClick={p.fermer}>
            Fermer
          </button>
        </div>
        <div className="zephal-grille-form">
          {champs.map((champ) => (
            <ControleRapide
              key={champ.cle}
              champ={champ}
              place={grille[champ.cle]}
              devise={devise}
              valeur={valeurs[champ.cle]}
              changer={(v) => {
                setModifiee(true);
                setValeurs((actuelles) => calculerChamps(cible, { ...actuelles, [champ.cle]: v }));
              }}
            />
          ))}
        </div>
        <div className="zephal-error" data-testid="erreur-creation-rapide" role="alert">
          {erreur}
        </div>
        <div className="zephal-modale-actions">
          <button type="button" className="zephal-btn" onClick={p.fermer}>
            Annuler
          </button>
          <button type="submit" className="zephal-btn primaire" data-testid="creer-selectionner" disabled={enCours}>
            Créer et sélectionner
          </button>
        </div>
      </form>
    </Modale>
  );
}
