// The full shell: banners, header, drawers, sidebar, main area with the
// current screen, dialogs and bottom bar. Navigation state lives in the root
// so that it survives a lock.
import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type Dispatch,
  type ReactNode,
  type SetStateAction,
} from 'react';
import { calendrierOuvert } from '../core/dates/calendrier';
import { EVT_FERMER_SAUVEGARDE, sauvegardeOuverte } from '../data/sauvegarde/fenetre-sauvegarde';
import type { Structure } from '../core/parametres/structure';
import { enregistrerStructure as stockerStructure } from '../core/parametres/enregistrer-structure';
import type { Compte } from '../core/compte';
import { droitsRole, ecranAutorise } from '../core/roles';
import { CATALOGUE_ECRANS } from './catalogue-ecrans';
import type { IdEcran } from '../core/ecran/contexte';
import { useClavierOuvert } from './clavier';
import { ContexteShell, type ResultatOperation, type ValeurShell } from '../core/ecran/contexte';
import { Entete } from './Entete';
import type { ProprietesEcranModule } from '../core/ecran/ecran-module';
import { EcranCourant } from './ecrans';
import {
  envoyerRetourModule,
  EVT_OUTILS_OUVERTS,
  EVT_RETOUR,
  EVT_RETOUR_CALENDRIER,
  EVT_TIROIR_OUVERT,
  retour,
} from '../core/ecran/evenements';
import { ModaleProtection } from './ModaleProtection';
import { BarreContextuelle, BarreInferieure, BarreLaterale, TiroirModules, TiroirPlus } from './Navigation';
import {
  continuerSaisie,
  demanderNavigation,
  etapeRetour,
  quitterSansEnregistrer,
  retourHistorique,
  type EtatNavigation,
} from './navigation';
import type { Presentation } from './presentation';
import { useEquipe } from '../team/ecrans/contexte-equipe';
import { AvisEquipe, BanniereEquipe, DialogueConflits } from '../team/ecrans/Dialogues';
import { AvisEcheances } from '../echeances/AvisEcheances';

export interface ProprietesShell {
  compte: Compte | null;
  clientLan: boolean;
  presentation: Presentation;
  nav: EtatNavigation;
  setNav: Dispatch<SetStateAction<EtatNavigation>>;
  modeFormation: boolean;
  setModeFormation(actif: boolean): void;
  structure: Structure;
  definirStructure(structure: Structure): void;
  comptages: Record<string, number>;
  recompter(): Promise<void>;
  rafraichirComptes(): Promise<void>;
  verrouiller(): void;
  /** Messages about the durable copy, above the header. */
  bandeau?: ReactNode;
}

export function Shell(p: ProprietesShell) {
  const { nav, setNav, compte, clientLan, presentation } = p;
  const [menuReplie, setMenuReplie] = useState(false);
  const clavier = useClavierOuvert();
  const droits = useMemo(() => droitsRole(compte?.role), [compte?.role]);
  const utilisateur = compte?.identifiant ?? 'proprietaire';

  const ouvrirEcran = useCallback(
    (ecran: Exclude<IdEcran, 'module'>, viderHistorique = false) =>
      setNav((e) => demanderNavigation(e, { type: 'ecran', ecran, viderHistorique }, droits, clientLan)),
    [setNav, droits, clientLan],
  );
  const ouvrirModule = useCallback(
    (moduleId: string) => setNav((e) => demanderNavigation(e, { type: 'module', moduleId }, droits, clientLan)),
    [setNav, droits, clientLan],
  );
  const ouvrirFiche = useCallback(
    (moduleId: string, ficheId: string) =>
      setNav((e) => demanderNavigation(e, { type: 'module', moduleId, ficheId }, droits, clientLan)),
    [setNav, droits, clientLan],
  );
  const fermerTiroirs = useCallback(() => setNav((e) => ({ ...e, tiroirModules: false, tiroirPlus: false })), [setNav]);
  const verrouiller = () => {
    fermerTiroirs();
    p.verrouiller();
  };

  // One panel at a time: a drawer closes the module's tools, the tools close the drawers; Escape
  // closes an open drawer.
  const tiroirOuvert = nav.tiroirModules || nav.tiroirPlus;
  // Before paint, so no frame shows the drawer over the tools.
  useLayoutEffect(() => {
    if (tiroirOuvert) window.dispatchEvent(new Event(EVT_TIROIR_OUVERT));
  }, [tiroirOuvert]);
  useEffect(() => {
    if (!tiroirOuvert) return;
    const clavier = (e: KeyboardEvent) => {
      if (e.key !== 'Escape' || e.defaultPrevented || document.querySelector('[aria-modal="true"]')) return;
      e.preventDefault();
      fermerTiroirs();
    };
    window.addEventListener('keydown', clavier);
    window.addEventListener(EVT_OUTILS_OUVERTS, fermerTiroirs);
    return () => {
      window.removeEventListener('keydown', clavier);
      window.removeEventListener(EVT_OUTILS_OUVERTS, fermerTiroirs);
    };
  }, [tiroirOuvert, fermerTiroirs]);

  // The back command: the first open layer closes, else the module screen, else the history.
  const navRef = useRef(nav);
  navRef.current = nav;
  const conflits = useEquipe()?.conflits;
  const conflitsRef = useRef(conflits);
  conflitsRef.current = conflits;
  useEffect(() => {
    const gerer = () => {
      const etape = etapeRetour(navRef.current, {
        calendrierOuvert: calendrierOuvert(),
        sauvegardeOuverte: sauvegardeOuverte(),
        conflitsEnAttente: (conflitsRef.current?.liste.length ?? 0) > 0,
      });
      if (etape === 'calendrier') window.dispatchEvent(new Event(EVT_RETOUR_CALENDRIER));
      else if (etape === 'sauvegarde') window.dispatchEvent(new Event(EVT_FERMER_SAUVEGARDE));
      else if (etape === 'protection') setNav(continuerSaisie);
      else if (etape === 'conflits') conflitsRef.current?.vider();
      else if (etape === 'tiroirs') fermerTiroirs();
      else if (etape === 'module' && !envoyerRetourModule()) setNav(retourHistorique);
    };
    window.addEventListener(EVT_RETOUR, gerer);
    return () => window.removeEventListener(EVT_RETOUR, gerer);
  }, [setNav, fermerTiroirs]);

  useEffect(() => {
    if (nav.ouvertures > 0) window.scrollTo(0, 0);
  }, [nav.ouvertures]);
  const { recompter } = p;
  useEffect(() => {
    if (nav.arriveesAccueil > 0) void recompter();
  }, [nav.arriveesAccueil, recompter]);

  const { definirStructure } = p;
  const enregistrerStructure = useCallback(
    async (structure: Structure, message?: string): Promise<ResultatOperation> => {
      if (!ecranAutorise('parametres', droits, clientLan)) {
        return { ok: false, message: 'Votre rôle ne permet pas de modifier les paramètres.' };
      }
      definirStructure(structure);
      return stockerStructure(structure, utilisateur, message);
    },
    [definirStructure, utilisateur, droits, clientLan],
  );

  const valeur: ValeurShell = {
    compte,
    utilisateur,
    droits,
    clientLan,
    modeTelephone: presentation.modeTelephone,
    structure: p.structure,
    definirStructure,
    enregistrerStructure,
    theme: presentation.theme,
    basculerTheme: presentation.basculerTheme,
    preferencesFormulaire: presentation.preferencesFormulaire,
    changerPreferencesFormulaire: presentation.changerPreferencesFormulaire,
    ouvrirEcran,
    ouvrirModule,
    ouvrirFiche,
    retour,
    comptages: p.comptages,
    recompter,
    rafraichirComptes: p.rafraichirComptes,
    modeFormation: p.modeFormation,
    entrainerSurModule: (moduleId) => {
      p.setModeFormation(true);
      ouvrirModule(moduleId);
    },
  };

  const { setModeFormation } = p;
  const proprietesModule: ProprietesEcranModule = {
    moduleId: nav.moduleId,
    utilisateur,
    role: compte?.role ?? 'lecteur',
    modeFormation: p.modeFormation,
    clientLan,
    ouverture: nav.ouvertures,
    ficheAOuvrir: nav.ficheAOuvrir,
    surFicheOuverte: () => setNav((e) => (e.ficheAOuvrir === null ? e : { ...e, ficheAOuvrir: null })),
    surVueChangee: (vue) => setNav((e) => ({ ...e, vueModule: vue })),
    surSaisieChangee: (nonEnregistree) => setNav((e) => ({ ...e, saisieNonEnregistree: nonEnregistree })),
    surDonneesChangees: () => void recompter(),
    surEntrainement: (moduleId) => {
      setModeFormation(true);
      setNav((e) => ({ ...e, moduleId }));
    },
  };

  const descripteur = CATALOGUE_ECRANS[nav.ecran];
  const navigation = {
    ecran: nav.ecran,
    moduleId: nav.moduleId,
    droits,
    clientLan,
    theme: presentation.theme,
    ouvrirEcran,
    ouvrirModule,
  };
  const barreBasVisible =
    descripteur.afficherBarreInferieure && !(nav.ecran === 'module' && nav.vueModule !== 'liste') && !clavier;

  return (
    <ContexteShell.Provider value={valeur}>
      <div
        className={`zephal-shell${menuReplie ? ' zephal-menu-replie' : ''}${barreBasVisible ? ' zephal-avec-barre-bas' : ''}`}
      >
        {clientLan && <BanniereEquipe />}
        {p.modeFormation && (
          <div className="zephal-banniere-formation" role="status">
            <span>Mode formation — Données fictives isolées</span>
            <button type="button" className="zephal-btn" onClick={() => setModeFormation(false)}>
              Revenir au mode opérationnel
            </button>
          </div>
        )}
        {p.bandeau}
        <Entete
          surAccueil={nav.ecran === 'accueil'}
          modeTelephone={presentation.modeTelephone}
          cleAjustement={`${compte?.id ?? ''}|${nav.ecran}`}
          identifiant={utilisateur}
          droits={droits}
          clientLan={clientLan}
          theme={presentation.theme}
          basculerTheme={presentation.basculerTheme}
          menuReplie={menuReplie}
          basculerMenuReplie={() => setMenuReplie((r) => !r)}
          basculerTiroirModules={() => setNav((e) => ({ ...e, tiroirModules: !e.tiroirModules, tiroirPlus: false }))}
          ouvrirParametres={() => ouvrirEcran('parametres')}
          verrouiller={verrouiller}
        />
        {nav.tiroirModules && (
          <TiroirModules
            {...navigation}
            basculerTheme={presentation.basculerTheme}
            verrouiller={verrouiller}
            fermer={fermerTiroirs}
          />
        )}
        <div className="zephal-corps">
          <BarreLaterale {...navigation} />
          <main className="zephal-principal">
            {descripteur.afficherBarreContextuelle && <BarreContextuelle ecran={nav.ecran} ouvrirEcran={ouvrirEcran} />}
            <AvisEcheances
              compteId={compte?.id ?? utilisateur}
              masque={nav.ecran === 'echeances'}
              ouvrirEcheances={() => ouvrirEcran('echeances')}
            />
            <AvisEquipe />
            {ecranAutorise(nav.ecran, droits, clientLan) && (
              <EcranCourant ecran={nav.ecran} module={proprietesModule} />
            )}
          </main>
        </div>
        <DialogueConflits />
        {nav.actionEnAttente && (
          <ModaleProtection continuer={() => setNav(continuerSaisie)} quitter={() => setNav(quitterSansEnregistrer)} />
        )}
        {nav.tiroirPlus && (
          <TiroirPlus
            {...navigation}
            basculerTheme={presentation.basculerTheme}
            verrouiller={verrouiller}
            fermer={fermerTiroirs}
          />
        )}
        {barreBasVisible && (
          <BarreInferieure
            {...navigation}
            tiroirPlusOuvert={nav.tiroirPlus}
            basculerTiroirPlus={() => setNav((e) => ({ ...e, tiroirPlus: !e.tiroirPlus, tiroirModules: false }))}
          />
        )}
      </div>
    </ContexteShell.Provider>
  );
}
