// The module screen: composes the list, the record form and the deletion, and owns the layers
// (view, tools, row actions, dialogs) that a back request closes from the innermost out.
import { useCallback, useEffect, useEffectEvent, useLayoutEffect, useMemo, useReducer, useState } from 'react';
import { obtenirBaseLocale, type Fiche } from '../../core/db';
import { EVT_OUTILS_OUVERTS, EVT_RETOUR_MODULE, EVT_TIROIR_OUVERT } from '../../core/ecran/evenements';
import type { VueModule } from '../../core/ecran/ecran-module';
import { droitsRole } from '../../core/roles';
import type { DefinitionModule } from '../../core/catalogue/types';
import type { MemoireVues } from '../liste';
import type { TablesLan } from './chargement';
import { COUCHES_INITIALES, coucheInterieure, reduireCouches } from './couches';
import type { ContexteEnregistrement, EnvoyeurChangementLan } from './enregistrement';
import { MESSAGES_ROLE } from './messages-role';
import { useListeModule } from './useListeModule';
import { useSaisieModule } from './useSaisieModule';
import { useSuppressionModule } from './useSuppressionModule';

export { MESSAGES_ROLE } from './messages-role';

/** Every offline notice of a save starts so ("Hors ligne : fiche enregistrée en brouillon…"). */
const PREFIXE_HORS_LIGNE = 'Hors ligne';
export type { EtatFormulaire } from './useSaisieModule';
export type { DemandeSuppression } from './couches';

export interface ParametresEcran {
  module: DefinitionModule;
  utilisateur: string;
  role: string;
  modeFormation: boolean;
  clientLan: boolean;
  tablesLan?: TablesLan;
  envoyerChangementLan?: EnvoyeurChangementLan;
  /** LAN client only: false while the main device cannot be reached. */
  enLigne?: boolean;
  memoireVues?: MemoireVues;
  surVueChangee(vue: VueModule): void;
  surSaisieChangee(nonEnregistree: boolean): void;
  surDonneesChangees(): void;
  ficheAOuvrir?: string | null;
  surFicheOuverte?(): void;
}

export function useEcranModule(p: ParametresEcran) {
  const { module, utilisateur, modeFormation, clientLan, envoyerChangementLan } = p;
  const droits = useMemo(() => droitsRole(p.role), [p.role]);
  const [couches, agir] = useReducer(reduireCouches, COUCHES_INITIALES);
  const [message, setMessage] = useState('');
  // Back on the network, an offline notice no longer holds: the queued changes are being sent.
  const enLigne = p.enLigne !== false;
  useEffect(() => {
    if (enLigne) setMessage((m) => (m.startsWith(PREFIXE_HORS_LIGNE) ? '' : m));
  }, [enLigne]);

  const contexte = useCallback(
    (): ContexteEnregistrement => ({
      base: obtenirBaseLocale(),
      utilisateur,
      formation: modeFormation,
      clientLan,
      envoyerChangementLan,
    }),
    [utilisateur, modeFormation, clientLan, envoyerChangementLan],
  );

  const liste = useListeModule({
    module,
    formation: modeFormation,
    clientLan,
    tablesLan: p.tablesLan,
    memoireVues: p.memoireVues,
  });
  const { revenirAuDefilement } = liste;

  const saisie = useSaisieModule({
    module,
    role: p.role,
    formation: modeFormation,
    contexte,
    afficherMessage: setMessage,
    recharger: liste.recharger,
    placerEnregistree: liste.placerEnregistree,
    fermer: () => retourListe(),
    fermerQuestion: () => agir({ type: 'modale-saisie', ouverte: false }),
    surDonneesChangees: p.surDonneesChangees,
  });
  const { vider: viderFormulaire } = saisie;

  const retourListe = useCallback(() => {
    viderFormulaire();
    agir({ type: 'liste' });
    revenirAuDefilement();
  }, [viderFormulaire, revenirAuDefilement]);

  const nonEnregistre = couches.vue === 'formulaire' && saisie.formulaire?.nonEnregistre === true;
  const demanderRetourListe = () => {
    if (nonEnregistre) agir({ type: 'modale-saisie', ouverte: true });
    else retourListe();
  };

  const suppression = useSuppressionModule({
    module,
    role: p.role,
    fiches: liste.fiches,
    confirmation: couches.confirmation,
    idFicheAffichee: couches.idFicheAffichee,
    couches: agir,
    contexte,
    source: liste.source,
    recharger: liste.recharger,
    afficherMessage: setMessage,
    deselectionner: liste.deselectionner,
    retourListe,
    surDonneesChangees: p.surDonneesChangees,
  });

  // A record asked for by the dashboard opens in the record view once the list is loaded.
  const ficheAOuvrir = p.ficheAOuvrir ?? null;
  const ficheOuverte = useEffectEvent(() => p.surFicheOuverte?.());
  useEffect(() => {
    if (ficheAOuvrir === null || liste.chargement) return;
    if (liste.fiches.some((f) => f.id === ficheAOuvrir)) agir({ type: 'fiche', id: ficheAOuvrir });
    ficheOuverte();
  }, [ficheAOuvrir, liste.chargement, liste.fiches]);

  // The shell learns the view and whether the form holds unsaved input.
  const signalerVue = useEffectEvent((vue: VueModule) => p.surVueChangee(vue));
  useEffect(() => signalerVue(couches.vue), [couches.vue]);
  const signalerSaisie = useEffectEvent((oui: boolean) => p.surSaisieChangee(oui));
  useEffect(() => signalerSaisie(nonEnregistre), [nonEnregistre]);

  // Back requests: the innermost open layer closes; in the bare list the shell goes back.
  const surRetour = useEffectEvent((evenement: Event) => {
    const couche = coucheInterieure(couches);
    if (couche === null) return;
    if (couche === 'vue') demanderRetourListe();
    else agir({ type: 'fermer', couche });
    evenement.preventDefault();
  });
  useEffect(() => {
    const ecouteur = (evenement: Event) => surRetour(evenement);
    window.addEventListener(EVT_RETOUR_MODULE, ecouteur);
    return () => window.removeEventListener(EVT_RETOUR_MODULE, ecouteur);
  }, []);

  // One panel at a time with the shell's drawers, settled before paint.
  useLayoutEffect(() => {
    if (couches.outilsOuverts) window.dispatchEvent(new Event(EVT_OUTILS_OUVERTS));
  }, [couches.outilsOuverts]);
  useEffect(() => {
    const fermerOutils = () => agir({ type: 'fermer', couche: 'outils' });
    window.addEventListener(EVT_TIROIR_OUVERT, fermerOutils);
    return () => window.removeEventListener(EVT_TIROIR_OUVERT, fermerOutils);
  }, []);

  const ouvrirNouveau = () => {
    if (!droits.peutEcrire) {
      setMessage(MESSAGES_ROLE.creation);
      return;
    }
    liste.memoriserDefilement();
    // A message belongs to the action that made it: the last save's success is not this form's.
    setMessage('');
    saisie.ouvrirNouvelle();
    agir({ type: 'formulaire' });
    window.scrollTo(0, 0);
  };

  const ouvrirEdition = (fiche: Fiche) => {
    agir({ type: 'actions-ligne', id: null });
    if (!droits.peutEcrire) {
      setMessage(MESSAGES_ROLE.modification);
      return;
    }
    if (couches.vue === 'liste') liste.memoriserDefilement();
    setMessage('');
    saisie.ouvrirExistante(fiche);
    agir({ type: 'formulaire' });
    window.scrollTo(0, 0);
  };

  const ouvrirFiche = (fiche: Fiche) => {
    liste.memoriserDefilement();
    agir({ type: 'fiche', id: fiche.id });
    window.scrollTo(0, 0);
  };

  const ouvrirCreationRapide = (cleChamp: string) => {
    if (droits.peutEcrire) agir({ type: 'creation-rapide', cle: cleChamp });
  };

  /** After a quick creation: lists reloaded, the new label put in the reference field. */
  const apresCreationRapide = async (cleChamp: string, libelle: string, texteMessage: string) => {
    await liste.recharger();
    saisie.changerChamp(cleChamp, libelle);
    agir({ type: 'creation-rapide', cle: null });
    p.surDonneesChangees();
    setMessage(texteMessage);
  };

  const ficheAffichee =
    couches.idFicheAffichee === null ? undefined : liste.fiches.find((f) => f.id === couches.idFicheAffichee);

  return {
    module,
    droits,
    liste,
    saisie,
    suppression,
    couches,
    agir,
    ficheAffichee,
    message,
    setMessage,
    ouvrirNouveau,
    ouvrirEdition,
    ouvrirFiche,
    demanderRetourListe,
    ouvrirCreationRapide,
    apresCreationRapide,
    contexte,
  };
}

export type EtatEcranModule = ReturnType<typeof useEcranModule>;
