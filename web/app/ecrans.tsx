// Which component renders each screen of the catalogue inside the main area.
// The module screen plugs in through ECRAN_MODULE; a screen still to be built
// shows its placeholder.
import type { ComponentType } from 'react';
import { EcranParametres } from '../parametres/EcranParametres';
import type { IdEcran } from './catalogue-ecrans';
import { Accueil } from './Accueil';
import type { ProprietesEcranModule } from './ecran-module';
import { EcranJournal } from './EcranJournal';
import { EcranProvisoire } from './Provisoire';
import { EcranModule } from '../../modules/ecran/EcranModule';
import { EcranEquipe } from '../../team/ecrans/EcranEquipe';
import { useModuleLan } from '../../team/ecrans/module-lan';
import { EcranAide } from '../../training/EcranAide';
import { EcranAPropos } from '../../training/EcranAPropos';
import { EcranFormation } from '../../training/EcranFormation';

/** On a LAN client the module screen works on the host's tables and sends its changes there. */
function EcranModuleAvecLan(p: ProprietesEcranModule) {
  return <EcranModule {...p} {...useModuleLan()} />;
}

export const ECRAN_MODULE: ComponentType<ProprietesEcranModule> = EcranModuleAvecLan;

export function EcranCourant({ ecran, module }: { ecran: IdEcran; module: ProprietesEcranModule }) {
  switch (ecran) {
    case 'accueil':
      return <Accueil />;
    case 'module':
      return <ECRAN_MODULE key={module.moduleId} {...module} />;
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
    default:
      return <EcranProvisoire ecran={ecran} />;
  }
}
