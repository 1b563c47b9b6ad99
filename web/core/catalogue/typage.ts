// Values are typed where records enter the database or a LAN client's tables: a
// stored record may have crossed the LAN, a package or a backup written by
// anything, and one value of an unexpected shape must not break a screen that
// every user needs (the list from which the owner would delete it).
import { moduleParTable } from './index';
import type { DefinitionChamp, DefinitionModule } from './types';
import { texteSur } from './texte-sur';
import { clesAnnexes } from '../devises/montant-devise';

export { texteSur };

const DATE_FR = /^\d{2}\/\d{2}\/\d{4}$/;
const DATE_ISO = /^(\d{4})-(\d{2})-(\d{2})(?:$|T)/;
const ESPACES = /[\s\u00A0\u202F]/g;

const TYPES_NUMERIQUES: ReadonlySet<string> = new Set(['entier', 'montant', 'calcule', 'decimal']);

/** Sentinel of a value that has no place in its field: the key is left out. */
const ECARTEE = Symbol('ecartee');

function nombreType(valeur: unknown): number | '' | typeof ECARTEE {
  if (typeof valeur === 'number') return Number.isFinite(valeur) ? valeur : ECARTEE;
  if (typeof valeur === 'string') {
    const nettoye = valeur.replace(ESPACES, '').replace(',', '.');
    if (nettoye === '') return '';
    const nombre = Number(nettoye);
    return Number.isFinite(nombre) ? nombre : ECARTEE;
  }
  return ECARTEE;
}

function dateTypee(valeur: unknown): string | typeof ECARTEE {
  if (typeof valeur !== 'string') return ECARTEE;
  const texte = valeur.trim();
  if (texte === '' || DATE_FR.test(texte)) return texte;
  const iso = DATE_ISO.exec(texte);
  return iso ? `${iso[3]}/${iso[2]}/${iso[1]}` : '';
}

function texteType(valeur: unknown): string | typeof ECARTEE {
  if (typeof valeur === 'string') return valeur;
  if (typeof valeur === 'number') return Number.isFinite(valeur) ? String(valeur) : ECARTEE;
  if (typeof valeur === 'boolean') return String(valeur);
  return ECARTEE;
}

function valeurTypee(champ: Pick<DefinitionChamp, 'type'>, valeur: unknown): unknown {
  if (TYPES_NUMERIQUES.has(champ.type)) return nombreType(valeur);
  if (champ.type === 'date') return dateTypee(valeur);
  return texteType(valeur);
}

/**
 * A copy of the record whose catalogue fields hold their field's type: texts
 * and choices as strings, numbers as finite numbers or "", dates as
 * "JJ/MM/AAAA" or "". A value of another shape is left out; missing fields stay
 * missing, and fields outside the catalogue are kept as they are.
 */
export function typerFiche<T extends Record<string, unknown>>(module: Pick<DefinitionModule, 'champs'>, fiche: T): T {
  const copie: Record<string, unknown> = { ...fiche };
  for (const champ of module.champs) {
    if (champ.type === 'montant') typerAnnexesDevise(champ.cle, copie);
    if (!(champ.cle in copie)) continue;
    const brute = copie[champ.cle];
    if (brute === undefined || brute === null) continue;
    const typee = valeurTypee(champ, brute);
    if (typee === ECARTEE) delete copie[champ.cle];
    else copie[champ.cle] = typee;
  }
  return copie as T;
}

/** The currency texts beside an amount are texts: a value of another shape is left out. */
function typerAnnexesDevise(cle: string, copie: Record<string, unknown>): void {
  for (const annexe of clesAnnexes(cle)) {
    if (!(annexe in copie) || copie[annexe] === undefined) continue;
    const valeur = copie[annexe];
    if (typeof valeur === 'string') continue;
    if (typeof valeur === 'number' && Number.isFinite(valeur)) copie[annexe] = String(valeur);
    else delete copie[annexe];
  }
}

/** `typerFiche` with the module of a table; a record of a table outside the catalogue is returned as it is. */
export function typerFicheDeTable<T extends Record<string, unknown>>(table: string, fiche: T): T {
  const module = moduleParTable(table);
  return module ? typerFiche(module, fiche) : fiche;
}
