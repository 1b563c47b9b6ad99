// The list view: indicator cards, search and filter bar, selection actions and
// the records (full table, or the compact list on phones).
import { useMemo } from 'react';
import { Icone } from '../../core/Icone';
import { compterLignesSansTaux, noteLignesSansTaux } from '../../core/devises/affichage';
import { BarreAlignement } from '../../documents/BarreAlignement';
import type { useAlignementTableau } from '../../documents/useAlignementTableau';
import type { DocumentsModule } from '../../documents/useDocumentsModule';
import { champParCle, moduleParTable } from '../../core/catalogue';
import { evaluerIndicateurs, texteIndicateur } from '../../core/catalogue/indicateurs';
import { baseIndicateurs, champStatut, FILTRE_TOUS, indexesReferencesModule } from '../liste';
import { ListeCompacte } from './ListeCompacte';
import { TableauFiches } from './TableauFiches';
import type { EtatEcranModule } from './useEcranModule';

interface ProprietesVueListe {
  e: EtatEcranModule;
  devise: string;
  modeTelephone: boolean;
  documents: DocumentsModule;
  alignement: ReturnType<typeof useAlignementTableau>;
}

export function VueListe({ e, devise, modeTelephone, documents, alignement }: ProprietesVueListe) {
  const { module, droits, liste } = e;
  const { visibles } = liste;
  const cible = alignement.etat.cible;
  const champCible = cible ? champParCle(module, cible.cleChamp) : undefined;
  const statut = champStatut(module);
  const base = useMemo(() => baseIndicateurs(visibles), [visibles]);
  const indicateurs = useMemo(() => evaluerIndicateurs(module, base), [module, base]);
  const sansTaux = useMemo(() => compterLignesSansTaux(base), [base]);
  const selectionnees = liste.selection.length;
  const indexesReferences = useMemo(
    () => indexesReferencesModule(module, liste.references, moduleParTable),
    [module, liste.references],
  );
  // What the phone rows and the desktop table both draw from.
  const lignesCommunes = {
    module,
    fiches: visibles,
    devise,
    selection: liste.selection,
    toutSelectionne: liste.toutSelectionne,
    tri: liste.tri,
    trierPar: liste.trierPar,
    basculerSelection: liste.basculerSelection,
    basculerToutSelectionner: liste.basculerToutSelectionner,
    ouvrir: e.ouvrirFiche,
    indexesReferences,
  };

  return (
    <>
      <div className="zephal-kpis zephal-kpis-module">
        {indicateurs.map((indicateur, rang) => (
          <div key={indicateur.libelle} className="zephal-kpi zephal-card" data-testid={`kpi-${module.id}-${rang}`}>
            <span className="zephal-kpi-libelle">{indicateur.libelle}</span>
            <span className="zephal-kpi-valeur">{texteIndicateur(indicateur, devise)}</span>
          </div>
        ))}
      </div>
      {sansTaux > 0 && (
        <p className="zephal-note-sans-taux" role="status" data-testid={`lignes-sans-taux-${module.id}`}>
          {noteLignesSansTaux(sansTaux)} :{' '}
          {sansTaux > 1
            ? 'saisissez leur taux de change pour les compter.'
            : 'saisissez son taux de change pour la compter.'}
        </p>
      )}

      <div className="zephal-barre-liste">
        <label className="zephal-recherche">
          <Icone nom="recherche" />
          <input
            type="search"
            className="zephal-input"
            data-testid={`recherche-${module.id}`}
            placeholder="Rechercher…"
            aria-label={`Rechercher dans ${module.nom}`}
            value={liste.recherche}
            onChange={(ev) => liste.setRecherche(ev.target.value)}
          />
        </label>
        {statut && (
          <select
            className="zephal-select zephal-filtre-statut"
            data-testid={`filtre-${module.id}`}
            aria-label="Filtrer par statut"
            value={liste.filtreStatut}
            onChange={(ev) => liste.setFiltreStatut(ev.target.value)}
          >
            <option value={FILTRE_TOUS}>Tous</option>
            {(statut.options ?? []).map((option) => (
              <option key={option} value={option}>
                {option}
              </option>
            ))}
          </select>
        )}
        {droits.peutEcrire && (
          <button
            type="button"
            className="zephal-btn primaire icone-seule zephal-bouton-ajouter"
            data-testid={`ajouter-${module.id}`}
            aria-label={`Ajouter ${module.objetCentral}`}
            title={`Ajouter ${module.objetCentral}`}
            onClick={e.ouvrirNouveau}
          >
            +
          </button>
        )}
      </div>

      {selectionnees > 0 && (
        <div className="zephal-actions zephal-actions-selection">
          {droits.peutSupprimer && (
            <button
              type="button"
              className="zephal-btn destructif"
              data-testid={`supprimer-selection-${module.id}`}
              onClick={() =>
                e.suppression.demanderSuppression([...liste.selection], `${selectionnees} élément(s) sélectionné(s)`)
              }
            >
              <Icone nom="corbeille" />
              Supprimer ({selectionnees})
            </button>
          )}
          <button
            type="button"
            className="zephal-btn"
            data-testid={`pdf-selection-${module.id}`}
            onClick={() => void documents.exporterSelectionPdf(visibles.filter((f) => liste.selection.includes(f.id)))}
          >
            <Icone nom="pdf" />
            Exporter PDF sélection
          </button>
        </div>
      )}

      {alignement.etat.actif && visibles.length > 0 && (
        <BarreAlignement
          disposition={alignement.disposition}
          cible={cible}
          portee={alignement.etat.portee}
          libelleColonne={champCible?.libelle ?? cible?.cleChamp ?? ''}
          typeColonne={champCible?.type ?? 'texte'}
          surPortee={alignement.changerPortee}
          surAction={alignement.appliquer}
        />
      )}

      {liste.chargement && liste.fiches.length === 0 ? (
        <p className="zephal-muted">Chargement des données locales...</p>
      ) : visibles.length === 0 ? (
        <div className="zephal-card zephal-vide">
          {liste.fiches.length === 0 ? (
            <>
              <p>Aucun élément enregistré dans {module.nom}.</p>
              {droits.peutEcrire && (
                <button
                  type="button"
                  className="zephal-btn primaire"
                  data-testid={`creer-premier-${module.id}`}
                  onClick={e.ouvrirNouveau}
                >
                  Créer le premier élément
                </button>
              )}
            </>
          ) : (
            <>
              <p>Aucun résultat ne correspond à votre recherche ou à vos filtres.</p>
              <button
                type="button"
                className="zephal-btn"
                data-testid={`effacer-filtres-${module.id}`}
                onClick={liste.effacerFiltres}
              >
                Effacer les filtres
              </button>
            </>
          )}
        </div>
      ) : modeTelephone && !alignement.etat.actif ? (
        <ListeCompacte
          {...lignesCommunes}
          actionsOuvertes={e.couches.actionsLigne}
          basculerActions={(id) => e.agir({ type: 'basculer-actions-ligne', id })}
        />
      ) : (
        <TableauFiches
          {...lignesCommunes}
          peutEcrire={droits.peutEcrire}
          modifier={e.ouvrirEdition}
          alignement={alignement}
        />
      )}
    </>
  );
}
