// The phone list: three compact columns, a row action button and the totals row.
import { useMemo } from 'react';
import type { Fiche } from '../../core/db';
import { formaterMontant } from '../../core/montants';
import { colonnesCompactes, type ColonneCompacte } from '../disposition';
import { estModuleMouvements, totalColonne } from '../../core/catalogue/totaux';
import type { DefinitionModule, SensTri } from '../../core/catalogue/types';
import { classeBadgeStatut, libelleFiche, sousTitreLigne } from '../liste';
import { texteBrut } from './Cellule';
import { BoutonAfficherPlus, usePagination } from './Pagination';

interface ProprietesListeCompacte {
  module: DefinitionModule;
  fiches: readonly Fiche[];
  devise: string;
  selection: readonly string[];
  toutSelectionne: boolean;
  tri: { colonne: string | null; sens: SensTri };
  trierPar(cle: string): void;
  basculerSelection(id: string): void;
  basculerToutSelectionner(): void;
  ouvrir(fiche: Fiche): void;
  actionsOuvertes: string | null;
  basculerActions(id: string): void;
  /** What each reference field's codes point at, by field key. */
  indexesReferences: Readonly<Record<string, ReadonlyMap<string, string>>>;
}

const CLASSE_ALIGNEMENT = { left: 'gauche', center: 'centre', right: 'droite' } as const;

/** Width class of a compact column: amounts, dates and statuses get a fixed width, texts share the rest. */
function genreColonne(c: ColonneCompacte): string {
  if (c.estMontant) return 'montant';
  if (c.type === 'date') return 'date';
  if (c.type === 'statut') return 'statut';
  return 'texte';
}

export function ListeCompacte(p: ProprietesListeCompacte) {
  const { module, fiches, devise } = p;
  const page = usePagination(fiches);
  const colonnes = useMemo(() => colonnesCompactes(module), [module]);
  // The module's own total rules: a balance for budget movements, never a sum of unit prices.
  const totaux = useMemo(() => {
    const montants = colonnes.filter((c) => c.estMontant);
    if (fiches.length === 0 || montants.length === 0) return null;
    return Object.fromEntries(montants.map((c) => [c.cle, totalColonne(module, c.cle, fiches)]));
  }, [module, fiches, colonnes]);
  const selection = useMemo(() => new Set(p.selection), [p.selection]);
  const clesAffichees = useMemo(() => colonnes.map((c) => c.cle), [colonnes]);

  return (
    <div className="zephal-card zephal-liste-compacte">
      <table className="zephal-table" data-testid={`liste-${module.id}`} data-mobile-table="1">
        <colgroup>
          <col className="zephal-col-selection" />
          {colonnes.map((c) => (
            <col key={c.cle} className={`zephal-col-${genreColonne(c)}`} />
          ))}
          <col className="zephal-col-menu" />
        </colgroup>
        <thead>
          <tr>
            <th className="zephal-col-selection">
              <input type="checkbox" aria-label="Tout sélectionner" checked={p.toutSelectionne} onChange={p.basculerToutSelectionner} />
            </th>
            {colonnes.map((c) => (
              <th key={c.cle} className={CLASSE_ALIGNEMENT[c.align]}>
                <button type="button" className="zephal-entete-tri" data-testid={`trier-${c.cle}`} onClick={() => p.trierPar(c.cle)}>
                  {c.libelleCourt + (p.tri.colonne === c.cle ? (p.tri.sens === 'asc' ? ' ▲' : ' ▼') : '')}
                </button>
              </th>
            ))}
            <th className="zephal-col-menu" aria-label="Actions">
              ⋮
            </th>
          </tr>
        </thead>
        <tbody>
          {page.affiches.map((fiche) => {
            const libelle = libelleFiche(module, fiche);
            const sousTitre = sousTitreLigne(module, fiche, clesAffichees, p.indexesReferences);
            return (
              <tr key={fiche.id} data-fiche-id={fiche.id}>
                <td className="zephal-col-selection">
                  <input
                    type="checkbox"
                    aria-label={`Sélectionner ${texteBrut(fiche[colonnes[0]?.cle]) || fiche.id}`}
                    checked={selection.has(fiche.id)}
                    onChange={() => p.basculerSelection(fiche.id)}
                  />
                </td>
                {colonnes.map((c, rang) => {
                  const valeur = fiche[c.cle];
                  const texte = c.estMontant ? formaterMontant(valeur, devise) : texteBrut(valeur);
                  return (
                    <td key={c.cle} className={`${CLASSE_ALIGNEMENT[c.align]}${c.estMontant ? ' montant' : ''}`} title={texte} onClick={() => p.ouvrir(fiche)}>
                      {c.type === 'statut' && texte !== '' ? (
                        <span className={classeBadgeStatut(valeur)}>{texte}</span>
                      ) : rang === 0 ? (
                        // The code on one line, then what the record is about (and the example mark).
                        <>
                          <span className="zephal-coupe-1">{texte}</span>
                          {(sousTitre !== '' || fiche.est_exemple === true) && (
                            <span className="zephal-sous-titre-ligne" data-testid={`sous-titre-ligne-${module.id}`}>
                              {fiche.est_exemple === true && <span className="zephal-badge gris zephal-badge-exemple">EX</span>}
                              {sousTitre}
                            </span>
                          )}
                        </>
                      ) : c.align === 'left' ? (
                        <span className="zephal-coupe-2">{texte}</span>
                      ) : (
                        texte
                      )}
                    </td>
                  );
                })}
                <td className="zephal-col-menu">
                  <button
                    type="button"
                    className="zephal-btn discret icone-seule"
                    data-testid={`btn-actions-ligne-${module.id}`}
                    aria-label={`Actions pour ${libelle}`}
                    aria-expanded={p.actionsOuvertes === fiche.id}
                    onClick={() => p.basculerActions(fiche.id)}
                  >
                    ⋮
                  </button>
                </td>
              </tr>
            );
          })}
        </tbody>
        {totaux && (
          <tfoot>
            <tr data-testid={`ligne-totaux-${module.id}`}>
              <td />
              {colonnes.map((c, rang) => (
                <td key={c.cle} className={c.estMontant ? 'droite montant' : undefined}>
                  {rang === 0
                    ? `${estModuleMouvements(module) ? 'Solde' : 'Total'} (${fiches.length})`
                    : c.estMontant && totaux[c.cle] !== null
                      ? formaterMontant(totaux[c.cle], devise)
                      : ''}
                </td>
              ))}
              <td />
            </tr>
          </tfoot>
        )}
      </table>
      <BoutonAfficherPlus moduleId={module.id} restants={page.restants} plus={page.plus} />
    </div>
  );
}
