// Responsive rules of the shell: phone mode, header title fitting and the
// on-screen keyboard. Pure functions over measurements, so they run in tests.

export const LARGEUR_MAX_TELEPHONE = 639;

export interface MesuresFenetre {
  innerWidth?: number;
  innerHeight?: number;
  clientWidth?: number;
  clientHeight?: number;
  pointeurGrossier: boolean;
}

const premiere = (...valeurs: Array<number | undefined>) => valeurs.find((v) => typeof v === 'number' && v > 0);

/** Phone widths, or a small landscape touch screen (a phone turned sideways). */
export function estModeTelephone(m: MesuresFenetre): boolean {
  const largeur = premiere(m.innerWidth, m.clientWidth) ?? 1024;
  const hauteur = premiere(m.innerHeight, m.clientHeight) ?? 800;
  return largeur <= LARGEUR_MAX_TELEPHONE || (m.pointeurGrossier && hauteur <= 500 && largeur <= 920);
}

export function mesurerFenetre(): MesuresFenetre {
  return {
    innerWidth: window.innerWidth,
    innerHeight: window.innerHeight,
    clientWidth: document.documentElement?.clientWidth,
    clientHeight: document.documentElement?.clientHeight,
    pointeurGrossier: window.matchMedia?.('(pointer: coarse)').matches ?? false,
  };
}

/** What ajusterTitre needs of an element. */
export interface ElementTitre {
  readonly clientWidth: number;
  readonly scrollWidth: number;
  readonly isConnected: boolean;
  style: { fontSize: string; letterSpacing: string };
}

const arrondi = (valeur: number, decimales: number) => Number(valeur.toFixed(decimales));

/** Shrinks a one-line title until it fits: size first, then letter spacing, then size again. */
export function ajusterTitre(element: ElementTitre, tailleMin = 10, tailleMax = 17, espacementMin = -0.04): void {
  let taille = tailleMax;
  let espacement = 0;
  element.style.fontSize = `${taille}px`;
  element.style.letterSpacing = '';
  if (!element.isConnected || element.clientWidth < 40) return;
  const plancherTaille = Math.max(tailleMin, 11.2);
  for (let i = 0; i < 60 && element.scrollWidth - element.clientWidth > 0.5; i++) {
    if (taille > plancherTaille) {
      taille = arrondi(Math.max(plancherTaille, taille - 0.4), 2);
    } else if (espacement > espacementMin) {
      espacement = arrondi(Math.max(espacementMin, espacement - 0.005), 3);
    } else if (taille > tailleMin) {
      taille = arrondi(Math.max(tailleMin, taille - 0.3), 2);
    } else {
      break;
    }
    element.style.fontSize = `${taille}px`;
    element.style.letterSpacing = espacement === 0 ? '' : `${espacement}em`;
  }
}

/** Controls that bring up the on-screen keyboard when focused. */
export function ouvreLeClavier(element: { tagName: string; type?: string } | null | undefined): boolean {
  if (!element) return false;
  const balise = element.tagName.toUpperCase();
  if (balise === 'TEXTAREA' || balise === 'SELECT') return true;
  if (balise !== 'INPUT') return false;
  return !['checkbox', 'radio', 'range', 'file'].includes((element.type ?? 'text').toLowerCase());
}

export interface MesuresClavier {
  largeur: number;
  hauteurInterieure: number;
  hauteurVisuelle?: number;
  elementActif?: { tagName: string; type?: string } | null;
}

export function clavierOuvert(m: MesuresClavier): boolean {
  if (m.largeur >= 640) return false;
  const visuelleReduite = m.hauteurVisuelle !== undefined && m.hauteurVisuelle < 0.78 * m.hauteurInterieure;
  return visuelleReduite || ouvreLeClavier(m.elementActif);
}
