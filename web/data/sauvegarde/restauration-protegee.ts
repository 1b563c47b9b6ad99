// A restore in two steps on the application's database. First the file is
// decrypted and compared with the database, writing nothing; then, once the user
// confirmed, a safety backup of the database (same passphrase) is saved and only
// then are the tables replaced. A cancel before the replacement leaves
// everything as it was.
import { obtenirBaseLocale, type BaseLocale } from '../../core/db';
import { enregistrerFichier, type ResultatEnregistrement } from '../../core/services/livraison';
import { base64DepuisOctets } from '../../core/services/base64';
import {
  MESSAGES_RESTAURATION,
  nomSauvegardeSecurite,
  resumerRestauration,
  type ResumeRestauration,
} from './comparaison-restauration';
import { exporterSauvegarde } from './exportation';
import { dechiffrerFichierSauvegarde, restaurerSauvegarde, type ResultatRestauration } from './restauration';
import { baseRestauration, lireTablesSauvegarde, MIME_SAUVEGARDE } from './sauvegarde-locale';
import type { Echec } from '../../core/resultat';

export interface RestaurationPreparee {
  contenu: Record<string, unknown>;
  resume: ResumeRestauration;
}

export interface DependancesRestauration {
  base?: BaseLocale;
  enregistrer?: (nom: string, mime: string, base64: string, ouvrirApres: boolean) => Promise<ResultatEnregistrement>;
  maintenant?: () => Date;
  iterations?: number;
}

/** Decrypts the file and compares it with the database; writes nothing. */
export async function preparerRestauration(
  texte: string,
  phrase: string,
  d: DependancesRestauration = {},
): Promise<{ ok: true; preparee: RestaurationPreparee } | Echec> {
  const dechiffre = await dechiffrerFichierSauvegarde(texte, phrase);
  if (!dechiffre.ok) return dechiffre;
  const tables = await lireTablesSauvegarde(d.base ?? obtenirBaseLocale());
  const parTable = Object.fromEntries(tables.map((t) => [t.table, t.fiches]));
  return {
    ok: true,
    preparee: { contenu: dechiffre.contenu, resume: resumerRestauration(dechiffre.contenu, parTable) },
  };
}

/**
 * Saves the safety backup of the database, then restores. Refused without `confirme` when the database
 * is newer than the backup; nothing is written when the signal is aborted before the replacement or
 * when the safety backup cannot be saved.
 */
export async function executerRestauration(
  preparee: RestaurationPreparee,
  phrase: string,
  structureActuelle: object,
  utilisateur: string,
  options: { confirme: boolean; signal?: AbortSignal },
  d: DependancesRestauration = {},
): Promise<ResultatRestauration & { fichierSecurite?: string }> {
  if (preparee.resume.baseplusRecente && !options.confirme)
    return { ok: false, message: MESSAGES_RESTAURATION.confirmationRequise };
  const base = d.base ?? obtenirBaseLocale();
  const maintenant = d.maintenant?.() ?? new Date();
  const securite = await exporterSauvegarde({
    phrase,
    structure: structureActuelle,
    tables: await lireTablesSauvegarde(base),
    maintenant,
    iterations: d.iterations,
  });
  if (options.signal?.aborted) return { ok: false, message: MESSAGES_RESTAURATION.annulee };
  if (!securite.ok) return { ok: false, message: MESSAGES_RESTAURATION.securiteImpossible(securite.message) };
  const nom = nomSauvegardeSecurite(maintenant.getTime());
  let ecrit: ResultatEnregistrement;
  try {
    ecrit = await (d.enregistrer ?? enregistrerFichier)(
      nom,
      MIME_SAUVEGARDE,
      base64DepuisOctets(securite.octets),
      false,
    );
  } catch (e) {
    ecrit = { ok: false, message: e instanceof Error ? e.message : '' };
  }
  if (!ecrit.ok) return { ok: false, message: MESSAGES_RESTAURATION.securiteImpossible(ecrit.message) };
  if (options.signal?.aborted) return { ok: false, message: MESSAGES_RESTAURATION.annulee };
  const r = await restaurerSauvegarde(preparee.contenu, utilisateur, baseRestauration(base));
  return r.ok ? { ...r, fichierSecurite: ecrit.message } : r;
}
