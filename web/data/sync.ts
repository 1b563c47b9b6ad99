// Export and import of sync packages on the main device, and the settlement of
// a conflict between two versions of a record.
import { nouvelUuid } from '../core/crypto/aleatoire';
import {
  appliquerTombstones,
  fixerBase,
  lireBasesTable,
  lireTombstones,
  maintenantIso,
  oublierBases,
  type BaseLocale,
  type Fiche,
  type LigneIdentifiee,
} from '../core/db';
import { IDENTITE_PRODUIT } from '../core/identite';
import { TABLES_MODULES, moduleParTable } from '../core/catalogue';
import { designationFiche } from '../core/catalogue/designation';
import { ACTIONS_JOURNAL } from '../core/journal/journal-actions';
import { ajouterJournal } from '../core/journal/journal';
import {
  comparerPaquet,
  construirePaquet,
  ficheChoisie,
  messageExport,
  prendDistant,
  messageImport,
  MESSAGE_PAQUET_INVALIDE,
  nomFichierPaquet,
  textePaquet,
  versionOuUn,
  versionResolue,
  type ChoixConflit,
  type EntreeConflit,
} from './sync-comparaison';

export type { ChoixConflit };
import type { ResultatOperation } from '../core/resultat';

export const APPAREIL_EMETTEUR = `${IDENTITE_PRODUIT.nom} (appareil maître)`;

/** Saves a UTF-8 text file (the documents' save operation), not opened afterwards. */
export type EnregistrerTexte = (nomFichier: string, typeMime: string, texte: string) => Promise<ResultatOperation>;

export async function exporterPaquet(
  base: BaseLocale,
  enregistrer: EnregistrerTexte,
  maintenant: Date = new Date(),
): Promise<ResultatOperation> {
  const { tables, tombstones, modeles, bases } = await base.transaction(
    'r',
    [base.meta, base.modeles_preparation, ...base.tablesModules()],
    async () => ({
      tables: await Promise.all(TABLES_MODULES.map(async (t) => [t, await base.tableModule(t).toArray()] as const)),
      tombstones: await lireTombstones(base),
      modeles: await base.modeles_preparation.toArray(),
      bases: await Promise.all(TABLES_MODULES.map(async (t) => [t, await lireBasesTable(base, t)] as const)),
    }),
  );
  const paquetBase = construirePaquet(tables, tombstones, APPAREIL_EMETTEUR, maintenant);
  // Templates and bases travel beside the tables: a device that predates them ignores the members.
  const paquet = {
    ...paquetBase,
    bases: basesDuPaquet(paquetBase.tables, new Map(bases)),
    modeles_preparation: modeles,
  };
  const nom = nomFichierPaquet(IDENTITE_PRODUIT.prefixeProduit, maintenant.getTime());
  const r = await enregistrer(nom, 'application/json', textePaquet(paquet));
  return r.ok ? { ok: true, message: messageExport(tombstones.length, r.message) } : { ok: false, message: r.message };
}

/** The bases of the records the package carries, by table then id; tables without any are left out. */
function basesDuPaquet(
  tables: Readonly<Record<string, readonly Fiche[]>>,
  bases: ReadonlyMap<string, Record<string, Fiche>>,
): Record<string, Record<string, Fiche>> {
  const resultat: Record<string, Record<string, Fiche>> = {};
  for (const [table, fiches] of Object.entries(tables)) {
    const deTable = bases.get(table) ?? {};
    const portees = fiches.filter((f) => deTable[f.id] !== undefined).map((f) => [f.id, deTable[f.id]] as const);
    if (portees.length > 0) resultat[table] = Object.fromEntries(portees);
  }
  return resultat;
}

const nouvelleEcriture = () => ({ op_uuid: nouvelUuid(), modifie_le: maintenantIso() });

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
    const {
      tombstones,
      tables,
      modeles_preparation: modeles,
      bases,
    } = paquet as { tombstones?: unknown; tables?: unknown; modeles_preparation?: unknown; bases?: unknown };
    if (Array.isArray(tombstones) && tombstones.length > 0) {
      n.supprimes = await appliquerTombstones(base, tombstones, utilisateur);
    }
    const membres = objet(tables);
    const basesRecues = objet(bases);
    for (const table of TABLES_MODULES) {
      const recues = membres[table];
      if (!Array.isArray(recues)) continue;
      const store = base.tableModule(table);
      await base.transaction('rw', [store, base.meta], async () => {
        const classement = comparerPaquet(
          await store.toArray(),
          recues,
          table,
          objet(basesRecues[table]),
          nouvelleEcriture,
        );
        // Stored exactly as received: same versions and system fields, no journal entry per record.
        const recuesTelles = [...classement.ajoutes, ...classement.remplaces];
        await store.bulkPut([...recuesTelles, ...classement.fusionnes]);
        // Both devices now hold those records alike; a merged one shares the received content.
        await oublierBases(
          base,
          table,
          recuesTelles.map((f) => f.id),
        );
        const parId = new Map(recues.filter(estObjet).map((r) => [String(r.id), r]));
        for (const f of classement.fusionnes) {
          const recue = parId.get(f.id);
          if (recue) await fixerBase(base, table, recue);
        }
        n.ajoutes += classement.ajoutes.length;
        n.remplaces += classement.remplaces.length + classement.fusionnes.length;
        conflits.push(...classement.conflits);
      });
    }
    if (Array.isArray(modeles)) await fusionnerModeles(base, modeles);
  } catch {
    return { ok: false, message: MESSAGE_PAQUET_INVALIDE, conflits };
  }
  n.conflits = conflits.length;
  return { ok: true, message: messageImport(n), conflits };
}

const estObjet = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);
const objet = (v: unknown): Record<string, unknown> => (estObjet(v) ? v : {});

/** A received template replaces the stored one only with a higher version; a new one is added. */
async function fusionnerModeles(base: BaseLocale, recus: readonly unknown[]): Promise<void> {
  const valides = recus.filter(
    (m): m is LigneIdentifiee =>
      typeof m === 'object' && m !== null && !Array.isArray(m) && typeof (m as { id?: unknown }).id === 'string',
  );
  await base.transaction('rw', base.modeles_preparation, async () => {
    for (const recu of valides) {
      const stocke = await base.modeles_preparation.get(recu.id);
      if (!stocke || versionOuUn(recu) > versionOuUn(stocke)) await base.modeles_preparation.put(recu);
    }
  });
}

/**
 * Settles a conflict on this device's database. The stored record is read again
 * inside the write: a change applied since the dialog opened (a collaborator's,
 * pulled from the LAN) is what "my version" now holds and is kept, and the
 * settled record goes one version above both sides and above what is stored.
 * With a base, the fields merged without question stay merged whatever the choice.
 */
export async function resoudreConflitLocal(
  base: BaseLocale,
  entree: EntreeConflit,
  choix: ChoixConflit,
  utilisateur: string,
): Promise<ResultatOperation> {
  const store = base.tableModule(entree.table);
  const distant = prendDistant(choix);
  let fiche: Fiche | undefined;
  await base.transaction('rw', [store, base.journal, base.meta], async () => {
    const stockee = await store.get(entree.id);
    const version = Math.max(versionResolue(entree), stockee ? versionOuUn(stockee) + 1 : 0);
    fiche = {
      ...ficheChoisie(entree, stockee ?? entree.local, choix),
      version_enregistrement: version,
      op_uuid: nouvelUuid(),
      modifie_le: maintenantIso(),
    } as Fiche;
    await store.put(fiche);
    // The other device's record is now known here: the next package merges from it.
    if (entree.source === 'paquet' && entree.base) await fixerBase(base, entree.table, entree.distant);
    await ajouterJournal(
      base,
      utilisateur,
      distant ? ACTIONS_JOURNAL.CONFLIT_RESOLU_DISTANT : ACTIONS_JOURNAL.CONFLIT_RESOLU_LOCAL,
      `${entree.table}:${entree.id}`,
      `version=${version}`,
    );
  });
  const issue =
    typeof choix !== 'string'
      ? 'choix champ par champ appliqués'
      : distant
        ? 'version distante appliquée'
        : 'version locale conservée';
  const module = moduleParTable(entree.table);
  const designation = module ? designationFiche(module, fiche) : entree.id.slice(0, 10);
  return { ok: true, message: `Conflit résolu sur ${designation} (${issue}).` };
}
