// One field of the record form, rendered by its type, with its label, help dot,
// hint line and save error.
import { texteSur } from '../../core/catalogue/typage';
import { ChampDate } from '../../core/dates/ChampDate';
import { formaterMontant } from '../../core/montants';
import type { DefinitionChamp, ValeursFiche } from '../../core/catalogue/types';
import { estLigneDeChange, lireMontantDevise, type ContexteMonnaie } from '../../core/devises';
import { ChampMontant } from './ChampMontant';
import { ChampNombre } from './ChampNombre';
import { EnveloppeChamp } from './EnveloppeChamp';
import type { PlaceChamp } from './grille';
import { presentationChamp } from './presentation';
import type { SuggestionReference } from '../liste/references';

interface ProprietesChamp {
  champ: DefinitionChamp;
  valeur: unknown;
  erreur?: string;
  devise: string;
  place: PlaceChamp;
  /** Id of the current module, for the suggestion list's id. */
  moduleId: string;
  /** Labels of the referenced module's records with what each is (reference fields). */
  suggestions?: readonly SuggestionReference[];
  /** "Créer rapidement : …" tooltip when quick creation is offered. */
  creationRapide?: string;
  /** The whole record and the organisation's money: an amount may then be given in another currency. */
  valeurs?: ValeursFiche;
  monnaie?: ContexteMonnaie;
  surChangement(cle: string, valeur: unknown): void;
  ouvrirCreationRapide?(cle: string): void;
}

const texte = (valeur: unknown) => texteSur(valeur);

export function ChampFormulaire(p: ProprietesChamp) {
  const { champ, place, devise } = p;
  // An amount typed in another currency is labelled with that currency.
  const deviseChamp =
    champ.type === 'montant' && p.valeurs ? (lireMontantDevise(p.valeurs, champ.cle)?.devise ?? devise) : devise;
  const presentation = presentationChamp(champ, deviseChamp);
  const { cle } = champ;
  const changer = (valeur: unknown) => p.surChangement(cle, valeur);

  if (champ.type === 'date') {
    return (
      <ChampDate
        cle={cle}
        libelle={presentation.label}
        infobulle={presentation.tooltip}
        valeur={texte(p.valeur)}
        requis={champ.obligatoire === true}
        erreurExterne={p.erreur}
        pourcentage={place.pourcentage}
        profilLargeur={place.profil}
        ligne={place.ligne}
        colonneTelephone={place.colonneTelephone}
        onChange={changer}
      />
    );
  }

  const id = `f-${cle}`;
  const idHint = `hint-${cle}`;
  const commun = {
    id,
    name: cle,
    'data-testid': `champ-${cle}`,
    title: presentation.hint,
    'aria-describedby': idHint,
    'aria-invalid': p.erreur ? true : undefined,
  };
  const idSuggestions = `dl-${p.moduleId}-${cle}`;
  const avecSuggestions = champ.type === 'reference' && (p.suggestions?.length ?? 0) > 0;
  // What the typed code names, shown under the field: a bare code tells the reader nothing.
  const cibleReference =
    champ.type === 'reference'
      ? p.suggestions?.find((s) => s.valeur === texte(p.valeur).trim())?.description
      : undefined;

  let controle;
  switch (champ.type) {
    case 'select':
    case 'statut':
      controle = (
        <select {...commun} className="zephal-select" value={texte(p.valeur)} onChange={(e) => changer(e.target.value)}>
          <option value="">Sélectionner...</option>
          {(champ.options ?? []).map((option) => (
            <option key={option} value={option}>
              {option}
            </option>
          ))}
        </select>
      );
      break;
    case 'textarea':
      controle = (
        <textarea
          {...commun}
          className="zephal-input zephal-textarea"
          placeholder={presentation.placeholder}
          value={texte(p.valeur)}
          onChange={(e) => changer(e.target.value)}
        />
      );
      break;
    case 'calcule':
      controle = (
        <input
          {...commun}
          className="zephal-input zephal-input-calcule"
          readOnly
          value={typeof p.valeur === 'number' ? formaterMontant(p.valeur, devise) : texte(p.valeur)}
        />
      );
      break;
    case 'montant':
      if (p.monnaie && p.valeurs) {
        controle = (
          <ChampMontant
            cle={cle}
            valeurs={p.valeurs}
            monnaie={p.monnaie}
            attributs={commun}
            placeholder={presentation.placeholder}
            echange={estLigneDeChange(p.valeurs)}
            surChangement={p.surChangement}
          />
        );
        break;
      }
      controle = (
        <ChampNombre
          {...commun}
          type={champ.type}
          placeholder={presentation.placeholder}
          valeur={p.valeur}
          surChangement={changer}
        />
      );
      break;
    case 'entier':
      controle = (
        <ChampNombre
          {...commun}
          type={champ.type}
          placeholder={presentation.placeholder}
          valeur={p.valeur}
          surChangement={changer}
        />
      );
      break;
    default:
      controle = (
        <input
          {...commun}
          type="text"
          className="zephal-input"
          placeholder={presentation.placeholder}
          list={avecSuggestions ? idSuggestions : undefined}
          autoComplete="off"
          value={texte(p.valeur)}
          onChange={(e) => changer(e.target.value)}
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
      pointAide
    >
      {champ.type === 'reference' ? (
        <div className="zephal-champ-reference">
          {controle}
          {p.creationRapide && (
            <button
              type="button"
              className="zephal-btn icone-seule"
              data-testid={`creation-rapide-${cle}`}
              title={p.creationRapide}
              aria-label={p.creationRapide}
              onClick={() => p.ouvrirCreationRapide?.(cle)}
            >
              +
            </button>
          )}
          {avecSuggestions && (
            <datalist id={idSuggestions}>
              {p.suggestions!.map((s) => (
                <option
                  key={s.valeur}
                  value={s.valeur}
                  label={s.description ? `${s.valeur} · ${s.description}` : s.valeur}
                />
              ))}
            </datalist>
          )}
        </div>
      ) : (
        controle
      )}
      {cibleReference ? (
        <div className="zephal-reference-cible" data-testid={`cible-${cle}`}>
          {cibleReference}
        </div>
      ) : null}
      <div className="zephal-hint" id={idHint}>
        {presentation.hint}
      </div>
      {p.erreur && <div className="zephal-error">{p.erreur}</div>}
    </EnveloppeChamp>
  );
}
