// Which component renders each screen of the catalogue inside the main area.
// The module screen plugs in through ECRAN_MODULE.
import { lazy, Suspense, type ComponentType } from 'react';
import { EcranParametres } from './parametres/EcranParametres';
import type { IdEcran } from '../core/ecran/contexte';
import { Accueil } from './Accueil';
import type { ProprietesEcranModule } from '../core/ecran/ecran-module';
import { EcranJournal } from './EcranJournal';
import { EcranModule } from '../modules/ecran/EcranModule';
import { EcranEquipe } from '../team/ecrans/EcranEquipe';
import { useModuleLan } from '../team/ecrans/module-lan';
import { EcranAide } from '../training/EcranAide';
import { EcranAPropos } from '../training/EcranAPropos';
import { EcranFormation } from '../training/EcranFormation';

/** On a LAN client the module screen works on the host's tables and sends its changes there. */
function EcranModuleAvecLan(p: ProprietesEcranModule) {
  return <EcranModule {...p} {...useModuleLan()} />;
}

// The deadline screen loads on its first visit: the home screen needs none of its code.
const EcranEcheances = lazy(() => import('../echeances/EcranEcheances'));

export const ECRAN_MODULE: ComponentType<ProprietesEcranModule> = EcranModuleAvecLan;

export function EcranCourant({ ecran, module }: { ecran: IdEcran; module: ProprietesEcranModule }) {
  switch (ecran) {
    case 'accueil':
      return <Accueil />;
    case 'module':
      return <ECRAN_MODULE key={`${module.moduleId}:${module.ouverture ?? 0}`} {...module} />;
    case 'echeances':
      return (
        <Suspense fallback={<p className="zephal-muted">Chargement…</p>}>
          <EcranEcheances />
        </Suspense>
      );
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
