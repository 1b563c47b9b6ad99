// Restoring a restore point of the durable copy: read the point's module tables
// and settings, compare them with the database as a backup restore does, then,
// once confirmed, take a safety point of the copy and replace the tables.
import { CATALOGUE_MODULES } from '../../core/catalogue';
import { lireMagasinCopie } from '../../core/copie/emetteur';
import { CLES_PARAMETRES, obtenirBaseLocale, type BaseLocale } from '../../core/db';
import { invoquerHote } from '../../core/hote';
import {
  MESSAGES_RESTAURATION,
  resumerRestauration,
  type ResumeRestauration,
} from '../sauvegarde/comparaison-restauration';
import { restaurerSauvegarde, type ResultatRestauration } from '../sauvegarde/restauration';
import { baseRestauration, lireTablesSauvegarde } from '../sauvegarde/sauvegarde-locale';

export interface PointPrepare {
  nom: string;
  contenu: Record<string, unknown>;
  resume: ResumeRestauration;
}

export const LIBELLES_MOTIFS: Readonly<Record<string, string>> = {
  quotidien: 'Quotidien',
  restauration: 'Après une restauration',
  securite: 'Avant une restauration',
};

/** Reads the point and compares it with the database; writes nothing. */
export async function preparerPoint(
  nom: string,
  base: BaseLocale = obtenirBaseLocale(),
  invoquer: typeof invoquerHote = invoquerHote,
): Promise<{ ok: true; prepare: PointPrepare } | { ok: false; message: string }> {
  try {
    const contenu: Record<string, unknown> = {};
    for (const m of CATALOGUE_MODULES) contenu[m.table] = await lireMagasinCopie(m.table, invoquer, nom);
    const parametres = await lireMagasinCopie('parametres', invoquer, nom);
    const structure = parametres.find((p) => p.cle === CLES_PARAMETRES.STRUCTURE)?.valeur;
    if (structure) contenu.structure = structure;
    const tables = await lireTablesSauvegarde(base);
    const resume = resumerRestauration(contenu, Object.fromEntries(tables.map((t) => [t.table, t.fiches])));
    return { ok: true, prepare: { nom, contenu, resume } };
  } catch (e) {
    return { ok: false, message: `Point de restauration illisible : ${e instanceof Error ? e.message : String(e)}` };
  }
}

/** Refused without `confirme` when the database is newer; nothing is replaced without a safety point. */
export async function restaurerPoint(
  prepare: PointPrepare,
  utilisateur: string,
  confirme: boolean,
  base: BaseLocale = obtenirBaseLocale(),
  invoquer: typeof invoquerHote = invoquerHote,
): Promise<ResultatRestauration> {
  if (prepare.resume.baseplusRecente && !confirme)
    return { ok: false, message: MESSAGES_RESTAURATION.confirmationRequise };
  const securite = await invoquer('creer_point_restauration', { motif: 'securite' });
  if (!securite.ok) return { ok: false, message: MESSAGES_RESTAURATION.securiteImpossible(securite.erreur) };
  return restaurerSauvegarde(prepare.contenu, utilisateur, baseRestauration(base));
}
