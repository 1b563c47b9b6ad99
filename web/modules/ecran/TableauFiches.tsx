// The full record table: selection, the first six list columns and the row
// actions, shown a page at a time so that large lists stay responsive.
import { Fragment, memo, useMemo, useRef } from 'react';
import type { Fiche } from '../../core/db';
import { Icone } from '../../core/Icone';
import { attributsCellule, type useAlignementTableau } from '../../documents/useAlignementTableau';
import type { DispositionTableau } from '../../documents/disposition-tableau';
import { champParCle } from '../../core/catalogue';
import type { DefinitionModule, SensTri } from '../../core/catalogue/types';
import { texteBrut, ValeurCellule } from './Cellule';
import { BoutonAfficherPlus, usePagination } from './Pagination';

export const COLONNES_TABLEAU = 6;
/**
 * Codes and short values read badly when wrapped; other texts wrap so that the columns fit. A
 * reference keeps its code on one line and lets the description of what it names wrap.
 */
const TYPES_SUR_UNE_LIGNE = new Set(['date', 'montant', 'calcule', 'entier', 'statut']);

interface ProprietesTableau {
  module: DefinitionModule;
  fiches: readonly Fiche[];
  devise: string;
  selection: readonly string[];
  toutSelectionne: boolean;
  tri: { colonne: string | null; sens: SensTri };
  peutEcrire: boolean;
  trierPar(cle: string): void;
  basculerSelection(id: string): void;
  basculerToutSelectionner(): void;
  ouvrir(fiche: Fiche): void;
  modifier(fiche: Fiche): void;
  /** What each reference field's codes point at, by field key. */
  indexesReferences: Readonly<Record<string, ReadonlyMap<string, string>>>;
  /** The module's table layout and alignment mode. */
  alignement: ReturnType<typeof useAlignementTableau>;
}

export function TableauFiches(p: ProprietesTableau) {
  const { module, fiches, devise } = p;
  const page = usePagination(fiches);
  const a = p.alignement;
  const colonnes = useMemo(() => module.colonnes.slice(0, COLONNES_TABLEAU), [module]);
  const selection = useMemo(() => new Set(p.selection), [p.selection]);
  // Row callbacks that never change, so that a row is drawn again only when its own data changes.
  const derniers = useRef(p);
  derniers.current = p;
  const actions = useMemo<ActionsLigne>(
    () => ({
      ouvrir: (fiche) => derniers.current.ouvrir(fiche),
      modifier: (fiche) => derniers.current.modifier(fiche),
      basculerSelection: (id) => derniers.current.basculerSelection(id),
    }),
    [],
  );

  return (
    <div
      className="zephal-card zephal-table-defilante zephal-tableau-fiches"
      tabIndex={0}
      role="region"
      aria-label={module.nom}
    >
      <table className="zephal-table" data-testid={`liste-${module.id}`}>
        <thead>
          <tr>
            <th className="zephal-col-selection">
              <input
                type="checkbox"
                aria-label="Tout sélectionner"
                checked={p.toutSelectionne}
                onChange={p.basculerToutSelectionner}
              />
            </th>
            {colonnes.map((cle) => {
              const champ = champParCle(module, cle);
              const sens = p.tri.colonne === cle ? (p.tri.sens === 'asc' ? ' [A-Z]' : ' [Z-A]') : '';
              return (
                <th
                  key={cle}
                  {...a.attributsEntete(cle, champ?.type ?? 'texte')}
                  className={
                    [
                      a.estCible('__header__', cle) ? 'zephal-cellule-cible' : '',
                      champ?.type === 'date' ? 'zephal-entete-date' : '',
                    ]
                      .filter(Boolean)
                      .join(' ') || undefined
                  }
                  aria-sort={p.tri.colonne === cle ? (p.tri.sens === 'asc' ? 'ascending' : 'descending') : undefined}
                >
                  <button
                    type="button"
                    className="zephal-entete-tri"
                    data-testid={`trier-${cle}`}
                    title={a.infobulleEntete}
                    onClick={() => a.clicEntete(cle, () => p.trierPar(cle))}
                    onDoubleClick={() => a.doubleClicEntete(cle)}
                  >
                    <LibelleEntete libelle={champ?.libelle ?? cle} marque={sens} />
                  </button>
                </th>
              );
            })}
            <th className="zephal-col-actions">Actions</th>
          </tr>
        </thead>
        <tbody>
          {page.affiches.map((fiche, position) => (
            <LigneTableau
              key={fiche.id}
              fiche={fiche}
              position={position}
              module={module}
              colonnes={colonnes}
              devise={devise}
              selectionnee={selection.has(fiche.id)}
              peutEcrire={p.peutEcrire}
              disposition={a.disposition}
              celluleCible={a.etat.actif && a.etat.cible?.idFiche === fiche.id ? a.etat.cible.cleChamp : null}
              clicCellule={a.clicCellule}
              actions={actions}
              indexesReferences={p.indexesReferences}
            />
          ))}
        </tbody>
      </table>
      <BoutonAfficherPlus moduleId={module.id} restants={page.restants} plus={page.plus} />
    </div>
  );
}

/**
 * A heading breaks only after a " / " (never inside "Date vol"); the sort mark stays with the last word, so
 * that a long date heading takes two lines instead of pushing the columns beside the actions.
 */
function LibelleEntete({ libelle, marque }: { libelle: string; marque: string }) {
  const morceaux = libelle.split(' / ');
  return (
    <>
      {morceaux.map((m, i) =>
        i < morceaux.length - 1 ? (
          // The space stays outside the unbreakable part: it is where the heading may break.
          <Fragment key={i}>
            <span className="zephal-morceau-entete">{`${m} /`}</span>{' '}
          </Fragment>
        ) : (
          <span key={i} className="zephal-morceau-entete">
            {m}
            {marque !== '' && <span className="zephal-sens-tri">{marque}</span>}
          </span>
        ),
      )}
    </>
  );
}

interface ActionsLigne {
  ouvrir(fiche: Fiche): void;
  modifier(fiche: Fiche): void;
  basculerSelection(id: string): void;
}

interface ProprietesLigne {
  fiche: Fiche;
  position: number;
  module: DefinitionModule;
  colonnes: readonly string[];
  devise: string;
  selectionnee: boolean;
  peutEcrire: boolean;
  disposition: DispositionTableau;
  /** Key of this row's cell that the alignment mode targets, if any. */
  celluleCible: string | null;
  clicCellule: ReturnType<typeof useAlignementTableau>['clicCellule'];
  actions: ActionsLigne;
  indexesReferences: Readonly<Record<string, ReadonlyMap<string, string>>>;
}

const LigneTableau = memo(function LigneTableau(p: ProprietesLigne) {
  const { fiche, module, colonnes } = p;
  const nomLigne = texteBrut(fiche[colonnes[0]]) || fiche.id;
  return (
    <tr data-fiche-id={fiche.id} className={p.selectionnee ? 'selectionnee' : undefined}>
      <td className="zephal-col-selection">
        <input
          type="checkbox"
          aria-label={`Sélectionner ${nomLigne}`}
          checked={p.selectionnee}
          onChange={() => p.actions.basculerSelection(fiche.id)}
        />
      </td>
      {colonnes.map((cle, rang) => {
        const champ = champParCle(module, cle);
        const classes = [
          rang === 0 || (champ && TYPES_SUR_UNE_LIGNE.has(champ.type)) ? 'zephal-une-ligne' : '',
          p.celluleCible === cle ? 'zephal-cellule-cible' : '',
        ].filter(Boolean);
        return (
          <td
            key={cle}
            className={classes.length > 0 ? classes.join(' ') : undefined}
            {...attributsCellule(p.disposition, fiche.id, cle, champ?.type ?? 'texte')}
            onClick={() => p.clicCellule(fiche.id, cle, p.position + 1)}
            onDoubleClick={() => p.clicCellule(fiche.id, cle, p.position + 1, true)}
          >
            {rang === 0 && fiche.est_exemple === true && (
              <span className="zephal-badge gris zephal-badge-exemple">EXEMPLE</span>
            )}
            <ValeurCellule
              champ={champ}
              valeur={fiche[cle]}
              devise={p.devise}
              indexReference={p.indexesReferences[cle]}
              fiche={fiche}
            />
          </td>
        );
      })}
      <td className="zephal-col-actions">
        <div className="zephal-actions-ligne">
          <button
            type="button"
            className="zephal-btn discret"
            data-testid={`ouvrir-ligne-${module.id}`}
            onClick={() => p.actions.ouvrir(fiche)}
          >
            Ouvrir
          </button>
          {p.peutEcrire && (
            <button
              type="button"
              className="zephal-btn discret icone-seule"
              aria-label="Modifier"
              title="Modifier"
              data-testid={`modifier-ligne-${module.id}`}
              onClick={() => p.actions.modifier(fiche)}
            >
              <Icone nom="modifier" />
            </button>
          )}
        </div>
      </td>
    </tr>
  );
});
