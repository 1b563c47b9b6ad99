// Tools of the module list: CSV files, orientation, alignment, preview and
// blank form. They open documents, which a later version wires; until then
// they show disabled with a tooltip. On phones they sit in a drawer.
import { useState } from 'react';
import { Icone } from '../../core/Icone';
import { chargerDisposition, libelleBoutonAlignement } from '../../documents/disposition-tableau';
import type { DefinitionModule } from '../types';
import { INFOBULLE_A_VENIR } from './Cellule';

interface ProprietesOutils {
  module: DefinitionModule;
  modeTelephone: boolean;
  peutEcrire: boolean;
  ouverts: boolean;
  basculer(): void;
}

function ListeOutils({ module, peutEcrire }: { module: DefinitionModule; peutEcrire: boolean }) {
  const [alignement] = useState(() => libelleBoutonAlignement(chargerDisposition(module.id)));
  const idBouton = (nom: string) => `${nom}-${module.id}`;
  return (
    <>
      {peutEcrire && (
        <button type="button" className="zephal-btn" data-testid={idBouton('csv-import')} disabled title={INFOBULLE_A_VENIR}>
          <Icone nom="importer" />
          Importer CSV
        </button>
      )}
      <button type="button" className="zephal-btn" data-testid={idBouton('csv-export')} disabled title={INFOBULLE_A_VENIR}>
        <Icone nom="csv" />
        CSV
      </button>
      <select className="zephal-select zephal-select-orientation" aria-label="Orientation des listes" disabled title={INFOBULLE_A_VENIR}>
        <option>Paysage</option>
      </select>
      <button type="button" className="zephal-btn" data-testid={idBouton('alignement-cellules')} disabled title={INFOBULLE_A_VENIR}>
        {alignement}
      </button>
      <button type="button" className="zephal-btn" data-testid={idBouton('apercu')} disabled title={INFOBULLE_A_VENIR}>
        <Icone nom="oeil" />
        Aperçu
      </button>
      <button type="button" className="zephal-btn" data-testid={idBouton('fiche-vierge')} disabled title={INFOBULLE_A_VENIR}>
        <Icone nom="document" />
        Fiche vierge
      </button>
    </>
  );
}

export function OutilsModule(p: ProprietesOutils) {
  if (!p.modeTelephone) {
    return (
      <div className="zephal-outils-module">
        <ListeOutils module={p.module} peutEcrire={p.peutEcrire} />
      </div>
    );
  }
  return (
    <div className="zephal-outils-telephone">
      <button type="button" className="zephal-btn" data-testid="btn-outils-mobile" aria-expanded={p.ouverts} onClick={p.basculer}>
        Outils {p.ouverts ? '▴' : '▾'}
      </button>
      {p.ouverts && (
        <div className="zephal-tiroir-outils" onClick={p.basculer}>
          <ListeOutils module={p.module} peutEcrire={p.peutEcrire} />
        </div>
      )}
    </div>
  );
}
