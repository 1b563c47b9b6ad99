// The module list's alignment toolbar: target, scope, horizontal and vertical
// alignment, margins and reset.
import type { ActionAlignement, CibleAlignement, Portee } from './alignement-cible';
import { libelleCible, valeursActives } from './alignement-cible';
import type { AlignementH, AlignementV, Densite, DispositionTableau } from './disposition-tableau';

interface ProprietesBarre {
  disposition: DispositionTableau;
  cible: CibleAlignement | null;
  portee: Portee;
  /** Label and type of the target's column. */
  libelleColonne: string;
  typeColonne: string;
  surPortee(portee: Portee): void;
  surAction(action: ActionAlignement): void;
}

const HORIZONTAL: readonly [AlignementH, string][] = [
  ['left', 'Gauche'],
  ['center', 'Centré'],
  ['right', 'Droite'],
];
const VERTICAL: readonly [AlignementV, string][] = [
  ['top', 'Haut'],
  ['middle', 'Milieu'],
  ['bottom', 'Bas'],
];
const MARGES: readonly [Densite, string][] = [
  ['compact', 'Compact'],
  ['normal', 'Normal'],
  ['confort', 'Confort'],
];

export function BarreAlignement(p: ProprietesBarre) {
  const actives = valeursActives(p.disposition, p.cible, p.typeColonne);
  const classe = (actif: boolean) => (actif ? 'zephal-btn actif' : 'zephal-btn');
  return (
    <div
      className="zephal-barre-alignement"
      role="toolbar"
      aria-label="Alignement et espacement des cellules du tableau"
      data-testid="barre-alignement-cellules"
    >
      <span className="zephal-alignement-cible" data-testid="align-cible-label">
        {libelleCible(p.cible, p.libelleColonne)}
      </span>
      <span className="zephal-alignement-groupe">
        <span className="zephal-label">Portée</span>
        <button type="button" className={classe(p.portee === 'cellule')} aria-pressed={p.portee === 'cellule'} data-testid="align-portee-cellule" onClick={() => p.surPortee('cellule')}>
          Cellule
        </button>
        <button type="button" className={classe(p.portee === 'colonne')} aria-pressed={p.portee === 'colonne'} data-testid="align-portee-colonne" onClick={() => p.surPortee('colonne')}>
          Colonne
        </button>
      </span>
      <span className="zephal-alignement-groupe">
        <span className="zephal-label">Horizontal</span>
        {HORIZONTAL.map(([valeur, libelle]) => (
          <button
            key={valeur}
            type="button"
            className={classe(actives.h === valeur)}
            aria-pressed={actives.h === valeur}
            data-testid={`align-h-${valeur}`}
            disabled={!p.cible}
            onClick={() => p.surAction({ membre: 'h', valeur })}
          >
            {libelle}
          </button>
        ))}
      </span>
      <span className="zephal-alignement-groupe">
        <span className="zephal-label">Vertical</span>
        {VERTICAL.map(([valeur, libelle]) => (
          <button
            key={valeur}
            type="button"
            className={classe(actives.v === valeur)}
            aria-pressed={actives.v === valeur}
            data-testid={`align-v-${valeur}`}
            disabled={!p.cible}
            onClick={() => p.surAction({ membre: 'v', valeur })}
          >
            {libelle}
          </button>
        ))}
      </span>
      <span className="zephal-alignement-groupe">
        <span className="zephal-label">Marges</span>
        {MARGES.map(([valeur, libelle]) => (
          <button
            key={valeur}
            type="button"
            className={classe(actives.pad === valeur)}
            aria-pressed={actives.pad === valeur}
            data-testid={`align-pad-${valeur}`}
            onClick={() => p.surAction({ membre: 'pad', valeur })}
          >
            {libelle}
          </button>
        ))}
      </span>
      <button type="button" className="zephal-btn" data-testid="align-reset" onClick={() => p.surAction({ membre: 'reinitialiser' })}>
        Réinitialiser
      </button>
    </div>
  );
}
