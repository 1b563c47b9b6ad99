// The phone list: the code whole with what the record is about and its date under it, the amount and
// the status in a narrow column, a row action button and the totals row.
import { useMemo } from 'react';
import type { Fiche } from '../../core/db';
import { formaterMontant } from '../../core/montants';
import { texteChampMontant } from '../../core/devises/affichage';
import { ligneTelephone, type ColonneCompacte } from '../disposition';
import { estModuleMouvements, totalColonne } from '../../core/catalogue/totaux';
import { champParCle } from '../../core/catalogue';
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

export function ListeCompacte(p: ProprietesListeCompacte) {
  const { module, fiches, devise } = p;
  const page = usePagination(fiches);
  const { colonnes, cleDate } = useMemo(() => ligneTelephone(module), [module]);
  const [principale, ...droite] = colonnes;
  // The module's own total rules: a balance for budget movements, never a sum of unit prices.
  const totaux = useMemo(() => {
    const montants = colonnes.filter((c) => c.estMontant);
    if (fiches.length === 0 || montants.length === 0) return null;
    return Object.fromEntries(montants.map((c) => [c.cle, totalColonne(module, c.cle, fiches)]));
  }, [module, fiches, colonnes]);
  const selection = useMemo(() => new Set(p.selection), [p.selection]);
  const clesAffichees = useMemo(
    () => [...colonnes.map((c) => c.cle), ...(cleDate ? [cleDate] : [])],
    [colonnes, cleDate],
  );
  if (!principale) return null;

  const boutonTri = (c: ColonneCompacte) => (
    <button
      key={c.cle}
      type="button"
      className="zephal-entete-tri"
      data-testid={`trier-${c.cle}`}
      onClick={() => p.trierPar(c.cle)}
    >
      {c.libelleCourt + (p.tri.colonne === c.cle ? (p.tri.sens === 'asc' ? ' ▲' : ' ▼') : '')}
    </button>
  );
  const texteMontant = (c: ColonneCompacte, fiche: Fiche) => {
    const champ = champParCle(module, c.cle);
    return champ ? texteChampMontant(champ, fiche, devise) : formaterMontant(fiche[c.cle], devise);
  };

  return (
    <div className="zephal-card zephal-liste-compacte">
      <table className="zephal-table" data-testid={`liste-${module.id}`} data-mobile-table="1">
        <colgroup>
          <col className="zephal-col-selection" />
          <col />
          {droite.length > 0 && (
            <col className={droite.some((c) => c.estMontant) ? 'zephal-col-montant' : 'zephal-col-statut'} />
          )}
          <col className="zephal-col-menu" />
        </colgroup>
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
            <th className="gauche">{boutonTri(principale)}</th>
            {droite.length > 0 && <th className="droite zephal-entetes-empiles">{droite.map(boutonTri)}</th>}
            <th className="zephal-col-menu" aria-label="Actions">
              ⋮
            </th>
          </tr>
        </thead>
        <tbody>
          {page.affiches.map((fiche) => {
            const libelle = libelleFiche(module, fiche);
            const sousTitre = sousTitreLigne(module, fiche, clesAffichees, p.indexesReferences);
            const code = texteBrut(fiche[principale.cle]);
            const date = cleDate ? texteBrut(fiche[cleDate]) : '';
            return (
              <tr key={fiche.id} data-fiche-id={fiche.id}>
                <td className="zephal-col-selection">
                  <input
                    type="checkbox"
                    aria-label={`Sélectionner ${code || fiche.id}`}
                    checked={selection.has(fiche.id)}
                    onChange={() => p.basculerSelection(fiche.id)}
                  />
                </td>
                {/* The code whole, then what the record is about (and the example mark), then its date. */}
                <td className="gauche" onClick={() => p.ouvrir(fiche)}>
                  <span className="zephal-code-ligne">{code}</span>
                  {(sousTitre !== '' || fiche.est_exemple === true) && (
                    <span className="zephal-sous-titre-ligne" data-testid={`sous-titre-ligne-${module.id}`}>
                      {fiche.est_exemple === true && <span className="zephal-badge gris zephal-badge-exemple">EX</span>}
                      {sousTitre}
                    </span>
                  )}
                  {date !== '' && (
                    <span className="zephal-date-ligne" data-testid={`date-ligne-${module.id}`}>
                      {date}
                    </span>
                  )}
                </td>
                {droite.length > 0 && (
                  <td className="droite zephal-valeurs-ligne" onClick={() => p.ouvrir(fiche)}>
                    {droite.map((c) =>
                      c.estMontant ? (
                        <span key={c.cle} className="montant">
                          {texteMontant(c, fiche)}
                        </span>
                      ) : texteBrut(fiche[c.cle]) !== '' ? (
                        <span key={c.cle} className={classeBadgeStatut(fiche[c.cle])}>
                          {texteBrut(fiche[c.cle])}
                        </span>
                      ) : null,
                    )}
                  </td>
                )}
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
              <td>{`${estModuleMouvements(module) ? 'Solde' : 'Total'} (${fiches.length})`}</td>
              <td className="droite montant">
                {droite
                  .filter((c) => c.estMontant && totaux[c.cle] !== null)
                  .map((c) => formaterMontant(totaux[c.cle], devise))
                  .join(' ')}
              </td>
              <td />
            </tr>
          </tfoot>
        )}
      </table>
      <BoutonAfficherPlus moduleId={module.id} restants={page.restants} plus={page.plus} />
    </div>
  );
}
