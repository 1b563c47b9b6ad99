// The record form: a card with the field grid and its actions.
import { useMemo, type FormEvent } from 'react';
import type { Fiche } from '../../core/db';
import { Icone } from '../../core/Icone';
import { moduleParTable } from '../../core/catalogue';
import type { DefinitionModule, ValeursFiche } from '../../core/catalogue/types';
import { suggestionsReference, type SuggestionReference } from '../liste';
import type { ContexteMonnaie } from '../../core/devises';
import { ChampFormulaire } from './ChampFormulaire';
import { grilleChamps } from './grille';

interface ProprietesFormulaire {
  module: DefinitionModule;
  valeurs: ValeursFiche;
  erreurs: Record<string, string>;
  nouvelle: boolean;
  devise: string;
  /** The organisation's currency and rate table, for amounts given in another currency. */
  monnaie?: ContexteMonnaie;
  modeFormation: boolean;
  peutEcrire: boolean;
  references: Record<string, Fiche[]>;
  surChangement(cle: string, valeur: unknown): void;
  enregistrer(): void;
  /** A save is being written: the button waits, so that a second click cannot create a copy. */
  enregistrementEnCours?: boolean;
  annuler(): void;
  entrainer(): void;
  ouvrirCreationRapide(cle: string): void;
}

export function Formulaire(p: ProprietesFormulaire) {
  const { module, devise } = p;
  const grille = useMemo(() => grilleChamps(module.champs, devise), [module, devise]);
  const suggestions = useMemo(() => {
    const parTable: Record<string, SuggestionReference[]> = {};
    for (const [table, fiches] of Object.entries(p.references)) {
      const cible = moduleParTable(table);
      if (cible) parTable[table] = suggestionsReference(cible, fiches);
    }
    return parTable;
  }, [p.references]);

  const soumettre = (e: FormEvent) => {
    e.preventDefault();
    if (!p.enregistrementEnCours) p.enregistrer();
  };

  return (
    <form
      className="zephal-card zephal-formulaire"
      noValidate
      onSubmit={soumettre}
      data-testid={`formulaire-${module.id}`}
    >
      <div className="zephal-formulaire-entete">
        <h3 className="zephal-formulaire-titre">
          {p.nouvelle ? 'Enregistrer' : 'Modifier'} — {module.objetCentral}
        </h3>
        {p.nouvelle && !p.modeFormation && (
          <button type="button" className="zephal-btn" data-testid="btn-entrainer-formulaire" onClick={p.entrainer}>
            <Icone nom="formation" />
            S'entraîner sur ce formulaire
          </button>
        )}
      </div>
      <div className="zephal-grille-form">
        {module.champs.map((champ) => {
          const cible = champ.type === 'reference' && champ.reference ? moduleParTable(champ.reference) : undefined;
          return (
            <ChampFormulaire
              key={champ.cle}
              champ={champ}
              valeur={p.valeurs[champ.cle]}
              erreur={p.erreurs[champ.cle]}
              devise={devise}
              valeurs={p.valeurs}
              monnaie={p.monnaie}
              place={grille[champ.cle]}
              moduleId={module.id}
              suggestions={champ.reference ? suggestions[champ.reference] : undefined}
              creationRapide={cible && p.peutEcrire ? `Créer rapidement : ${cible.objetCentral}` : undefined}
              surChangement={p.surChangement}
              ouvrirCreationRapide={p.ouvrirCreationRapide}
            />
          );
        })}
      </div>
      <div className="zephal-modale-actions zephal-formulaire-actions">
        <button type="button" className="zephal-btn" data-testid="bouton-annuler-formulaire" onClick={p.annuler}>
          Annuler
        </button>
        <button
          type="submit"
          className="zephal-btn primaire"
          data-testid="bouton-enregistrer"
          disabled={p.enregistrementEnCours}
          aria-busy={p.enregistrementEnCours}
        >
          <Icone nom="enregistrer" />
          {p.enregistrementEnCours ? 'Enregistrement…' : p.nouvelle ? 'Enregistrer' : 'Mettre à jour'}
        </button>
      </div>
    </form>
  );
}
