// Which component renders each screen of the catalogue inside the main area.
// The home screen comes with the shell; every other screen is a separate chunk
// loaded when first opened, so that start-up parses only what the first screen
// needs (the module screen, its forms and documents are most of the code).
import { lazy, Suspense, type ComponentType } from 'react';
import type { IdEcran } from '../core/ecran/contexte';
import { Accueil } from './Accueil';
import type { ProprietesEcranModule } from '../core/ecran/ecran-module';
import type { Fiche } from '../core/db';
import { useEquipe, useEtatClient } from '../team/ecrans/contexte-equipe';

/** On a LAN client the module screen works on the host's tables and sends its changes there. */
const EcranModuleAvecLan = lazy(async () => {
  const [{ EcranModule }, { useModuleLan }, { ActionsVoyage }] = await Promise.all([
    import('../modules/ecran/EcranModule'),
    import('../team/ecrans/module-lan'),
    import('../modeles/ActionsVoyage'),
  ]);
  // A trip's record view shows its visa file, the consular PDF and "Appliquer un modèle".
  const complementFiche = (moduleId: string, fiche: Fiche) =>
    moduleId === 'module1' ? <ActionsVoyage voyage={fiche} /> : null;
  function EcranModuleLan(p: ProprietesEcranModule) {
    const etat = useEtatClient(useEquipe()?.client ?? null);
    return (
      <EcranModule {...p} {...useModuleLan()} enLigne={etat?.enLigne !== false} complementFiche={complementFiche} />
    );
  }
  return { default: EcranModuleLan };
});
const EcranParametres = lazy(() =>
  import('./parametres/EcranParametres').then((m) => ({ default: m.EcranParametres })),
);
const EcranJournal = lazy(() => import('./EcranJournal').then((m) => ({ default: m.EcranJournal })));
const EcranEquipe = lazy(() => import('../team/ecrans/EcranEquipe').then((m) => ({ default: m.EcranEquipe })));
const EcranFormation = lazy(() => import('../training/EcranFormation').then((m) => ({ default: m.EcranFormation })));
const EcranAide = lazy(() => import('../training/EcranAide').then((m) => ({ default: m.EcranAide })));
const EcranAPropos = lazy(() => import('../training/EcranAPropos').then((m) => ({ default: m.EcranAPropos })));

const EcranEcheances = lazy(() => import('../echeances/EcranEcheances'));
const EcranModeles = lazy(() => import('../modeles/EcranModeles').then((m) => ({ default: m.EcranModeles })));

export const ECRAN_MODULE: ComponentType<ProprietesEcranModule> = EcranModuleAvecLan;

function Ecran({ ecran, module }: { ecran: IdEcran; module: ProprietesEcranModule }) {
  switch (ecran) {
    case 'accueil':
      return <Accueil />;
    case 'module':
      return <ECRAN_MODULE key={`${module.moduleId}:${module.ouverture ?? 0}`} {...module} />;
    case 'echeances':
      return <EcranEcheances />;
    case 'modeles':
      return <EcranModeles />;
    case 'parametres':
      return <EcranParametres />;
    case 'journal':
      return <EcranJournal />;
    case 'equipe':
      return <EcranEquipe />;
    case 'formation':
      return <EcranFormation />;
    case 'aide':
      return <EcranAide />;
    case 'apropos':
      return <EcranAPropos />;
    default: {
      // Every screen of the catalogue has its component: adding one without it fails to compile.
      const inconnu: never = ecran;
      return inconnu;
    }
  }
}

export function EcranCourant(p: { ecran: IdEcran; module: ProprietesEcranModule }) {
  return (
    <Suspense fallback={<p className="zephal-chargement">Chargement...</p>}>
      <Ecran {...p} />
    </Suspense>
  );
}
