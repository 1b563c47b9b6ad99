// The module screen: one generic screen for every module of the catalogue, with
// its list, record view, record form and dialogs.
import { texteSur } from '../../core/catalogue/typage';
import { Icone } from '../../core/Icone';
import { useShell } from '../../core/ecran/contexte';
import type { ProprietesEcranModule } from '../../core/ecran/ecran-module';
import { DEVISE_PAR_DEFAUT } from '../../core/montants';
import { ApercuModule } from '../../documents/ApercuModule';
import { useAlignementTableau } from '../../documents/useAlignementTableau';
import { useDocumentsModule } from '../../documents/useDocumentsModule';
import { moduleParId, moduleParTable } from '../../core/catalogue';
import type { DefinitionModule } from '../../core/catalogue/types';
import { texteCompte, type MemoireVues } from '../liste';
import { Formulaire } from '../formulaire/Formulaire';
import { ModaleCreationRapide } from '../formulaire/ModaleCreationRapide';
import { ModaleSaisie } from '../formulaire/ModaleSaisie';
import type { TablesLan } from './chargement';
import { enregistrerDansModule, type EnvoyeurChangementLan } from './enregistrement';
import { FeuilleActionsLigne } from './FeuilleActionsLigne';
import { ModaleSuppression } from './ModaleSuppression';
import { OutilsModule } from './OutilsModule';
import { useEcranModule } from './useEcranModule';
import { VueFiche } from './VueFiche';
import { VueListe } from './VueListe';

export interface ProprietesEcranModuleComplet extends ProprietesEcranModule {
  /** LAN client only: the module tables of the last snapshot. */
  tablesLan?: TablesLan;
  /** LAN client only: sends a change to the main device. */
  envoyerChangementLan?: EnvoyeurChangementLan;
  memoireVues?: MemoireVues;
}

/** A change of module or of training mode opens the module afresh (the view memory stays). */
export function EcranModule(p: ProprietesEcranModuleComplet) {
  const module = moduleParId(p.moduleId);
  if (!module) return null;
  return <EcranModuleOuvert key={`${module.id}|${p.modeFormation}`} {...p} module={module} />;
}

function EcranModuleOuvert(p: ProprietesEcranModuleComplet & { module: DefinitionModule }) {
  const shell = useShell();
  const devise = shell.structure.devise || DEVISE_PAR_DEFAUT;
  const modeTelephone = shell.modeTelephone;
  const e = useEcranModule(p);
  const { module, droits, vue, formulaire } = e;
  const alignement = useAlignementTableau(module.id);
  const documents = useDocumentsModule({
    module,
    structure: shell.structure,
    disposition: alignement.disposition,
    peutEcrire: droits.peutEcrire,
    afficherMessage: e.setMessage,
    enregistrer: async (valeurs, versionBase) => (await enregistrerDansModule(e.contexte(), module.table, valeurs, versionBase)).ok,
    fichesExistantes: () =>
      e.fiches.map((f) => ({ id: f.id, version: f.version_enregistrement, reference: texteSur(f[module.colonnes[0]]) })),
    apresImport: async () => {
      await e.recharger();
      p.surDonneesChangees();
    },
  });
  const titreVue =
    vue === 'formulaire' ? (formulaire?.idEdite === undefined ? 'Nouveau' : 'Modifier') : vue === 'fiche' ? 'Fiche' : '';
  const actionsFiche = e.actionsLigne ? e.fiches.find((f) => f.id === e.actionsLigne) : undefined;
  const cibleRapide = (() => {
    const champ = e.creationRapide ? module.champs.find((c) => c.cle === e.creationRapide) : undefined;
    return champ?.reference ? moduleParTable(champ.reference) : undefined;
  })();

  return (
    <section className="zephal-ecran zephal-ecran-module" data-testid="ecran-module" data-module={module.id}>
      {vue !== 'liste' && modeTelephone && (
        <div className="zephal-barre-contextuelle zephal-barre-module" data-testid="barre-contextuelle-module">
          <button type="button" className="zephal-btn discret" data-testid="btn-retour-vue-module" onClick={e.demanderRetourListe}>
            <Icone nom="retour" />
            Retour
          </button>
          <span className="zephal-barre-contextuelle-titre">
            {titreVue} · {module.objetCentral}
          </span>
          <button type="button" className="zephal-btn discret" data-testid="btn-fermer-vue-module" onClick={e.demanderRetourListe}>
            {vue === 'formulaire' ? 'Annuler' : 'Fermer'}
          </button>
        </div>
      )}

      <div className="zephal-ecran-entete">
        <div className="zephal-entete-module">
          <h2 className="zephal-ecran-titre">{module.nom}</h2>
          <p className="zephal-muted zephal-sous-titre" data-testid={`compte-${module.id}`}>
            {texteCompte(e.visibles, droits.peutEcrire)}
          </p>
        </div>
        {vue !== 'liste' && !modeTelephone && (
          <button type="button" className="zephal-btn" data-testid="btn-retour-liste" onClick={e.demanderRetourListe}>
            <Icone nom="retour" />
            Retour à la liste
          </button>
        )}
        {vue === 'liste' && (
          <OutilsModule
            module={module}
            modeTelephone={modeTelephone}
            peutEcrire={droits.peutEcrire}
            visibles={e.visibles}
            documents={documents}
            alignement={alignement}
            ouverts={e.outilsOuverts}
            basculer={() => e.setOutilsOuverts((o) => !o)}
          />
        )}
      </div>

      {e.message !== '' && (
        <div className="zephal-info" role="status" data-testid="message-info-module">
          <span>{e.message}</span>
          {e.suppressionAnnulable && (
            <button type="button" className="zephal-btn" data-testid="annuler-suppression" onClick={() => void e.annulerDerniereSuppression()}>
              Annuler
            </button>
          )}
          <button type="button" className="zephal-btn discret" onClick={() => e.setMessage('')}>
            Fermer
          </button>
        </div>
      )}

      {vue === 'liste' && (
        <VueListe e={e} devise={devise} modeTelephone={modeTelephone} documents={documents} alignement={alignement} />
      )}
      {vue === 'fiche' && e.ficheAffichee && (
        <VueFiche
          module={module}
          fiche={e.ficheAffichee}
          devise={devise}
          modeTelephone={modeTelephone}
          peutEcrire={droits.peutEcrire}
          peutSupprimer={droits.peutSupprimer}
          documents={documents}
          modifier={() => e.ouvrirEdition(e.ficheAffichee!)}
          supprimer={() => e.demanderSuppression([e.ficheAffichee!.id], `cette fiche (${module.objetCentral})`)}
        />
      )}
      {vue === 'formulaire' && formulaire && (
        <Formulaire
          module={module}
          valeurs={formulaire.valeurs}
          erreurs={formulaire.erreurs}
          nouvelle={formulaire.idEdite === undefined}
          devise={devise}
          modeFormation={p.modeFormation}
          peutEcrire={droits.peutEcrire}
          references={e.references}
          surChangement={e.changerChamp}
          enregistrer={() => void e.enregistrer()}
          enregistrementEnCours={e.enregistrementEnCours}
          annuler={e.demanderRetourListe}
          entrainer={() => p.surEntrainement(module.id)}
          ouvrirCreationRapide={e.ouvrirCreationRapide}
        />
      )}

      {actionsFiche && (
        <FeuilleActionsLigne
          module={module}
          fiche={actionsFiche}
          peutEcrire={droits.peutEcrire}
          peutSupprimer={droits.peutSupprimer}
          documents={documents}
          fermer={() => e.setActionsLigne(null)}
          ouvrir={() => e.ouvrirFiche(actionsFiche)}
          modifier={() => e.ouvrirEdition(actionsFiche)}
          supprimer={(libelle) => e.demanderSuppression([actionsFiche.id], libelle)}
        />
      )}
      <ApercuModule documents={documents} module={module} message={e.message} />
      {e.confirmation && (
        <ModaleSuppression
          libelle={e.confirmation.libelle}
          references={e.confirmation.references}
          annuler={() => e.setConfirmation(null)}
          confirmer={() => void e.confirmerSuppression()}
        />
      )}
      {cibleRapide && e.creationRapide && (
        <ModaleCreationRapide
          cible={cibleRapide}
          devise={devise}
          peutEcrire={droits.peutEcrire}
          contexte={e.contexte}
          fermer={() => e.setCreationRapide(null)}
          creee={(libelle, message) => e.apresCreationRapide(e.creationRapide!, libelle, message)}
        />
      )}
      {e.modaleSaisie && (
        <ModaleSaisie
          continuer={() => e.setModaleSaisie(false)}
          abandonner={e.abandonner}
          enregistrer={() => void e.enregistrer()}
        />
      )}
    </section>
  );
}
