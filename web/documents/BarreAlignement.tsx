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

/** One labelled group of toggle buttons; the active one shows pressed. */
function Groupe<T extends string>(p: {
  libelle: string;
  prefixe: string;
  choix: readonly [T, string][];
  actif: T;
  desactive?: boolean;
  surChoix(valeur: T): void;
}) {
  return (
    <span className="zephal-alignement-groupe">
      <span className="zephal-label">{p.libelle}</span>
      {p.choix.map(([valeur, libelle]) => (
        <button
          key={valeur}
          type="button"
          className={p.actif === valeur ? 'zephal-btn actif' : 'zephal-btn'}
          aria-pressed={p.actif === valeur}
          data-testid={`${p.prefixe}-${valeur}`}
          disabled={p.desactive}
          onClick={() => p.surChoix(valeur)}
        >
          {libelle}
        </button>
      ))}
    </span>
  );
}

const PORTEES: readonly [Portee, string][] = [
  ['cellule', 'Cellule'],
  ['colonne', 'Colonne'],
];

export function BarreAlignement(p: ProprietesBarre) {
  const actives = valeursActives(p.disposition, p.cible, p.typeColonne);
  const sansCible = !p.cible;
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
      <Groupe libelle="Portée" prefixe="align-portee" choix={PORTEES} actif={p.portee} surChoix={p.surPortee} />
      <Groupe
        libelle="Horizontal"
        prefixe="align-h"
        choix={HORIZONTAL}
        actif={actives.h}
        desactive={sansCible}
        surChoix={(valeur) => p.surAction({ membre: 'h', valeur })}
      />
      <Groupe
        libelle="Vertical"
        prefixe="align-v"
        choix={VERTICAL}
        actif={actives.v}
        desactive={sansCible}
        surChoix={(valeur) => p.surAction({ membre: 'v', valeur })}
      />
      <Groupe
        libelle="Marges"
        prefixe="align-pad"
        choix={MARGES}
        actif={actives.pad}
        surChoix={(valeur) => p.surAction({ membre: 'pad', valeur })}
      />
      <button
        type="button"
        className="zephal-btn"
        data-testid="align-reset"
        onClick={() => p.surAction({ membre: 'reinitialiser' })}
      >
        Réinitialiser
      </button>
    </div>
  );
}
