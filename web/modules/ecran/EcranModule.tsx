// The module screen: one generic screen for every module of the catalogue, with
// its list, record view, record form and dialogs.
import { useEffect, useMemo, useRef, type ReactNode } from 'react';
import type { Fiche } from '../../core/db';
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
import { contexteMonnaie } from '../../core/devises';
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
  /** LAN client only: false while the main device cannot be reached. */
  enLigne?: boolean;
  memoireVues?: MemoireVues;
  /** What the composition adds under a record's view (a trip's visa file and templates). */
  complementFiche?(moduleId: string, fiche: Fiche): ReactNode;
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
  const monnaie = useMemo(() => contexteMonnaie(shell.structure), [shell.structure]);
  const modeTelephone = shell.modeTelephone;
  const e = useEcranModule(p);
  const { module, droits, liste, saisie, suppression, couches } = e;
  const { vue } = couches;
  const { formulaire } = saisie;
  const alignement = useAlignementTableau(module.id);
  const documents = useDocumentsModule({
    module,
    structure: shell.structure,
    disposition: alignement.disposition,
    peutEcrire: droits.peutEcrire,
    afficherMessage: e.setMessage,
    enregistrer: async (valeurs, versionBase) =>
      (await enregistrerDansModule(e.contexte(), module.table, valeurs, versionBase)).ok,
    fichesExistantes: () =>
      liste.fiches.map((f) => ({
        id: f.id,
        version: f.version_enregistrement,
        reference: texteSur(f[module.colonnes[0]]),
      })),
    apresImport: async () => {
      await liste.recharger();
      p.surDonneesChangees();
    },
  });
  const titreVue =
    vue === 'formulaire'
      ? formulaire?.idEdite === undefined
        ? 'Nouveau'
        : 'Modifier'
      : vue === 'fiche'
        ? 'Fiche'
        : '';
  // Keyboard users land where the action took them: a form on its first field, a result on its message.
  const enTete = useRef<HTMLElement>(null);
  const idFormulaire = formulaire ? (formulaire.idEdite ?? 'nouveau') : null;
  useEffect(() => {
    if (idFormulaire === null) return;
    enTete.current
      ?.querySelector<HTMLElement>(
        '.zephal-formulaire input:not([type="hidden"]), .zephal-formulaire select, .zephal-formulaire textarea',
      )
      ?.focus();
  }, [idFormulaire]);
  const zoneMessage = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const actif = document.activeElement;
    if (e.message !== '' && (actif === null || actif === document.body)) zoneMessage.current?.focus();
  }, [e.message]);
  const actionsFiche = couches.actionsLigne ? liste.fiches.find((f) => f.id === couches.actionsLigne) : undefined;
  const cibleRapide = (() => {
    const champ = couches.creationRapide ? module.champs.find((c) => c.cle === couches.creationRapide) : undefined;
    return champ?.reference ? moduleParTable(champ.reference) : undefined;
  })();

  return (
    <section
      ref={enTete}
      className="zephal-ecran zephal-ecran-module"
      data-testid="ecran-module"
      data-module={module.id}
    >
      {vue !== 'liste' && modeTelephone && (
        <div className="zephal-barre-contextuelle zephal-barre-module" data-testid="barre-contextuelle-module">
          <button
            type="button"
            className="zephal-btn discret"
            data-testid="btn-retour-vue-module"
            onClick={e.demanderRetourListe}
          >
            <Icone nom="retour" />
            Retour
          </button>
          <span className="zephal-barre-contextuelle-titre">
            {titreVue} · {module.objetCentral}
          </span>
          <button
            type="button"
            className="zephal-btn discret"
            data-testid="btn-fermer-vue-module"
            onClick={e.demanderRetourListe}
          >
            {vue === 'formulaire' ? 'Annuler' : 'Fermer'}
          </button>
        </div>
      )}

      <div className="zephal-ecran-entete">
        <div className="zephal-entete-module">
          <h2 className="zephal-ecran-titre">{module.nom}</h2>
          <p className="zephal-muted zephal-sous-titre" data-testid={`compte-${module.id}`}>
            {texteCompte(liste.visibles, droits.peutEcrire)}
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
            visibles={liste.visibles}
            documents={documents}
            alignement={alignement}
            ouverts={couches.outilsOuverts}
            basculer={() => e.agir({ type: 'outils', ouverts: 'basculer' })}
          />
        )}
      </div>

      {e.message !== '' && (
        <div ref={zoneMessage} tabIndex={-1} className="zephal-info" role="status" data-testid="message-info-module">
          <span>{e.message}</span>
          {suppression.suppressionAnnulable && (
            <button
              type="button"
              className="zephal-btn"
              data-testid="annuler-suppression"
              onClick={() => void suppression.annulerDerniereSuppression()}
            >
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
          supprimer={() =>
            suppression.demanderSuppression([e.ficheAffichee!.id], `cette fiche (${module.objetCentral})`)
          }
          complement={p.complementFiche?.(module.id, e.ficheAffichee)}
        />
      )}
      {vue === 'formulaire' && formulaire && (
        <Formulaire
          module={module}
          valeurs={formulaire.valeurs}
          erreurs={formulaire.erreurs}
          nouvelle={formulaire.idEdite === undefined}
          devise={devise}
          monnaie={monnaie}
          modeFormation={p.modeFormation}
          peutEcrire={droits.peutEcrire}
          references={liste.references}
          surChangement={saisie.changerChamp}
          enregistrer={() => void saisie.enregistrer()}
          enregistrementEnCours={saisie.enregistrementEnCours}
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
          fermer={() => e.agir({ type: 'fermer', couche: 'actionsLigne' })}
          ouvrir={() => e.ouvrirFiche(actionsFiche)}
          modifier={() => e.ouvrirEdition(actionsFiche)}
          supprimer={(libelle) => suppression.demanderSuppression([actionsFiche.id], libelle)}
        />
      )}
      <ApercuModule documents={documents} module={module} message={e.message} />
      {couches.confirmation && (
        <ModaleSuppression
          libelle={couches.confirmation.libelle}
          references={couches.confirmation.references}
          annuler={() => e.agir({ type: 'fermer', couche: 'confirmation' })}
          confirmer={() => void suppression.confirmerSuppression()}
        />
      )}
      {cibleRapide && couches.creationRapide && (
        <ModaleCreationRapide
          cible={cibleRapide}
          devise={devise}
          peutEcrire={droits.peutEcrire}
          contexte={e.contexte}
          fermer={() => e.agir({ type: 'fermer', couche: 'creationRapide' })}
          creee={(libelle, message) => e.apresCreationRapide(couches.creationRapide!, libelle, message)}
        />
      )}
      {couches.modaleSaisie && (
        <ModaleSaisie
          continuer={() => e.agir({ type: 'fermer', couche: 'modaleSaisie' })}
          abandonner={saisie.abandonner}
          enregistrer={() => void saisie.enregistrer()}
        />
      )}
    </section>
  );
}
