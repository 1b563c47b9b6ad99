// Screens that later work fills in: reachable now, showing their heading.
import { moduleParId } from '../../modules/catalogue';
import { CATALOGUE_ECRANS, type IdEcran } from './catalogue-ecrans';
import type { ProprietesEcranModule } from './ecran-module';

export function EcranProvisoire({ ecran }: { ecran: Exclude<IdEcran, 'module'> }) {
  return (
    <section className="zephal-ecran" data-testid={`ecran-${ecran}`}>
      <h2 className="zephal-ecran-titre">{CATALOGUE_ECRANS[ecran].titreDefaut}</h2>
    </section>
  );
}

/** Stands for the module screen of web/modules/ until it exists. */
export function EcranModuleProvisoire({ moduleId }: ProprietesEcranModule) {
  const module = moduleParId(moduleId);
  return (
    <section className="zephal-ecran" data-testid="ecran-module">
      <h2 className="zephal-ecran-titre">{module?.nom ?? CATALOGUE_ECRANS.module.titreDefaut}</h2>
    </section>
  );
}
