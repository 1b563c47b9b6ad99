// Packing of a form's fields into rows of at most four, with a whole
// percentage of the row width for each field.
import { profilChamp, type ChampDisposable, type ProfilLargeur } from './profils';

export const CHAMPS_MAX_PAR_LIGNE = 4;
export const POIDS_MAX_LIGNE = 100;
/** A single light field may join the previous row up to this total weight. */
export const POIDS_MAX_LIGNE_EQUILIBREE = 115;
/** Weight up to which a field alone on its row is light enough to move. */
export const POIDS_MAX_CHAMP_ISOLE = 30;
export const POURCENTAGE_MIN = 10;

export interface EntreeDisposition {
  readonly cle: string;
  readonly profil: ProfilLargeur;
  readonly poidsBase: number;
  /** Whole percent of the row width. */
  readonly pourcentage: number;
  /** Row number, from 0. */
  readonly ligneIndex: number;
}

/** Whole percentages adding up to 100 for a row of the given weights. */
export function pourcentagesLigne(poids: readonly number[]): number[] {
  const n = poids.length;
  if (n === 0) return [];
  if (n === 1) return [100];
  const somme = poids.reduce((a, b) => a + b, 0);
  if (somme <= 0) {
    const part = Math.floor(100 / n);
    return poids.map((_, i) => (i === 0 ? 100 - part * (n - 1) : part));
  }
  if (somme === 100) return [...poids];

  const exacts = poids.map((w) => (w / somme) * 100);
  const parts = exacts.map((e) => Math.max(POURCENTAGE_MIN, Math.floor(e)));
  let reste = 100 - parts.reduce((a, b) => a + b, 0);
  const positions = poids.map((_, i) => i);

  if (reste > 0) {
    const fraction = (i: number) => exacts[i] - Math.floor(exacts[i]);
    const ordre = positions.sort((a, b) => fraction(b) - fraction(a) || poids[b] - poids[a] || a - b);
    for (let k = 0; reste > 0; k = (k + 1) % n, reste--) parts[ordre[k]] += 1;
  } else if (reste < 0) {
    // Walks the order cyclically until the row adds up to 100, or until every
    // field is down to the minimum (more than ten fields cannot fit).
    const ordre = positions.sort((a, b) => parts[b] - parts[a] || a - b);
    for (let pas = 0; reste < 0 && parts.some((p) => p > POURCENTAGE_MIN); pas++) {
      const i = ordre[pas % n];
      if (parts[i] > POURCENTAGE_MIN) {
        parts[i] -= 1;
        reste += 1;
      }
    }
  }
  return parts;
}

interface Place {
  readonly cle: string;
  readonly profil: ProfilLargeur;
  readonly poidsBase: number;
}

const poidsDe = (ligne: readonly Place[]) => ligne.reduce((s, p) => s + p.poidsBase, 0);

/** Rows of fields in definition order, before percentages. */
function rangerEnLignes(champs: readonly ChampDisposable[]): Place[][] {
  const lignes: Place[][] = [];
  let courante: Place[] = [];
  const fermer = () => {
    if (courante.length > 0) lignes.push(courante);
    courante = [];
  };
  for (const champ of champs) {
    const place: Place = { cle: champ.cle, ...profilChamp(champ) };
    if (place.poidsBase >= POIDS_MAX_LIGNE) {
      fermer();
      lignes.push([place]);
      continue;
    }
    if (
      courante.length > 0 &&
      (poidsDe(courante) + place.poidsBase > POIDS_MAX_LIGNE || courante.length >= CHAMPS_MAX_PAR_LIGNE)
    ) {
      fermer();
    }
    courante.push(place);
  }
  fermer();
  return lignes;
}

/** A light field left alone on its row joins the previous row, or takes its last field. */
function equilibrer(lignes: Place[][]): void {
  let i = 1;
  while (i < lignes.length) {
    const ligne = lignes[i];
    const precedente = lignes[i - 1];
    const seul = ligne.length === 1 ? ligne[0] : undefined;
    if (
      seul &&
      seul.poidsBase <= POIDS_MAX_CHAMP_ISOLE &&
      precedente.length > 0 &&
      precedente[0].poidsBase < POIDS_MAX_LIGNE
    ) {
      if (
        precedente.length < CHAMPS_MAX_PAR_LIGNE &&
        poidsDe(precedente) + seul.poidsBase <= POIDS_MAX_LIGNE_EQUILIBREE
      ) {
        precedente.push(seul);
        lignes.splice(i, 1);
        continue; // the row that now follows is examined next
      }
      if (precedente.length >= 2) ligne.unshift(precedente.pop()!);
    }
    i++;
  }
}

/** Layout entry of each field of a form, keyed by field key. */
export function disposerChamps(champs: readonly ChampDisposable[]): Record<string, EntreeDisposition> {
  const lignes = rangerEnLignes(champs);
  equilibrer(lignes);
  const entrees: Record<string, EntreeDisposition> = {};
  lignes.forEach((ligne, ligneIndex) => {
    const pourcentages = pourcentagesLigne(ligne.map((p) => p.poidsBase));
    ligne.forEach((place, rang) => {
      entrees[place.cle] = { ...place, pourcentage: pourcentages[rang], ligneIndex };
    });
  });
  return entrees;
}

/** Layout of a field that has no entry: the record form and the quick-creation dialogue differ. */
export const DISPOSITION_PAR_DEFAUT_FORMULAIRE = { profil: 'modere', pourcentage: 25, ligneIndex: 0 } as const;
export const DISPOSITION_PAR_DEFAUT_CREATION_RAPIDE = { profil: 'modere', pourcentage: 50, ligneIndex: 0 } as const;
