// Export and import of sync packages on the main device, and the settlement of
// a conflict between two versions of a record.
import { nouvelUuid } from '../core/crypto/aleatoire';
import { appliquerTombstones, lireTombstones, maintenantIso, type BaseLocale, type Fiche } from '../core/db';
import { IDENTITE_PRODUIT } from '../core/identite';
import { TABLES_MODULES } from '../core/catalogue';
import { ACTIONS_JOURNAL } from '../core/journal/journal-actions';
import { ajouterJournal } from '../core/journal/journal';
import {
  comparerPaquet,
  construirePaquet,
  messageExport,
  messageImport,
  MESSAGE_PAQUET_INVALIDE,
  nomFichierPaquet,
  textePaquet,
  versionOuUn,
  versionResolue,
  type EntreeConflit,
} from './sync-comparaison';

export const APPAREIL_EMETTEUR = `${IDENTITE_PRODUIT.nom} (appareil maître)`;

/** Saves a UTF-8 text file (the documents' save operation), not opened afterwards. */
export type EnregistrerTexte = (nomFichier: string, typeMime: string, texte: string) => Promise<{ ok: boolean; message: string }>;

export async function exporterPaquet(
  base: BaseLocale,
  enregistrer: EnregistrerTexte,
  maintenant: Date = new Date(),
): Promise<{ ok: boolean; message: string }> {
  const { tables, tombstones } = await base.transaction('r', [base.meta, ...base.tablesModules()], async () => ({
    tables: await Promise.all(TABLES_MODULES.map(async (t) => [t, await base.tableModule(t).toArray()] as const)),
    tombstones: await lireTombstones(base),
  }));
  const paquet = construirePaquet(tables, tombstones, APPAREIL_EMETTEUR, maintenant);
  const nom = nomFichierPaquet(IDENTITE_PRODUIT.prefixeProduit, maintenant.getTime());
  const r = await enregistrer(nom, 'application/json', textePaquet(paquet));
  return r.ok ? { ok: true, message: messageExport(tombstones.length, r.message) } : { ok: false, message: r.message };
}

export interface ResultatImport {
  ok: boolean;
  message: string;
  conflits: EntreeConflit[];
}

/**
 * Imports a package: tombstones first, then each module table. What was applied
 * before an error stays applied; the message then says the file is invalid.
 */
export async function importerPaquet(base: BaseLocale, texte: string, utilisateur: string): Promise<ResultatImport> {
  const n = { ajoutes: 0, remplaces: 0, supprimes: 0, conflits: 0 };
  const conflits: EntreeConflit[] = [];
  try {
    const paquet: unknown = JSON.parse(texte);
    if (typeof paquet !== 'object' || paquet === null || Array.isArray(paquet)) throw new Error('paquet');
    const { tombstones, tables } = paquet as { tombstones?: unknown; tables?: unknown };
    if (Array.isArray(tombstones) && tombstones.length > 0) {
      n.supprimes = await appliquerTombstones(base, tombstones, utilisateur);
    }
    const membres = typeof tables === 'object' && tables !== null ? (tables as Record<string, unknown>) : {};
    for (const table of TABLES_MODULES) {
      const recues = membres[table];
      if (!Array.isArray(recues)) continue;
      const store = base.tableModule(table);
      await base.transaction('rw', store, async () => {
        const classement = comparerPaquet(await store.toArray(), recues, table);
        // Stored exactly as received: same versions and system fields, no journal entry per record.
        await store.bulkPut([...classement.ajoutes, ...classement.remplaces]);
        n.ajoutes += classement.ajoutes.length;
        n.remplaces += classement.remplaces.length;
        conflits.push(...classement.conflits);
      });
    }
  } catch {
    return { ok: false, message: MESSAGE_PAQUET_INVALIDE, conflits };
  }
  n.conflits = conflits.length;
  return { ok: true, message: messageImport(n), conflits };
}

export type ChoixConflit = 'local' | 'distant';

/**
 * Settles a conflict on this device's database. The stored record is read again
 * inside the write: a change applied since the dialog opened (a collaborator's,
 * pulled from the LAN) is what "my version" now holds and is kept, and the
 * settled record goes one version above both sides and above what is stored.
 */
export async function resoudreConflitLocal(
  base: BaseLocale,
  entree: EntreeConflit,
  choix: ChoixConflit,
  utilisateur: string,
): Promise<{ ok: boolean; message: string }> {
  const store = base.tableModule(entree.table);
  await base.transaction('rw', [store, base.journal], async () => {
    const stockee = await store.get(entree.id);
    const version = Math.max(versionResolue(entree), stockee ? versionOuUn(stockee) + 1 : 0);
    const choisie = choix === 'local' ? (stockee ?? entree.local) : entree.distant;
    const fiche = { ...choisie, version_enregistrement: version, op_uuid: nouvelUuid(), modifie_le: maintenantIso() } as Fiche;
    await store.put(fiche);
    await ajouterJournal(
      base,
      utilisateur,
      choix === 'local' ? ACTIONS_JOURNAL.CONFLIT_RESOLU_LOCAL : ACTIONS_JOURNAL.CONFLIT_RESOLU_DISTANT,
      `${entree.table}:${entree.id}`,
      `version=${version}`,
    );
  });
  const issue = choix === 'local' ? 'version locale conservée' : 'version distante appliquée';
  return { ok: true, message: `Conflit résolu sur ${entree.id.slice(0, 10)} (${issue}).` };
}
