// The restore runs here against real IndexedDB semantics (Dexie over
// fake-indexeddb) through an adapter shaped like the application's: one
// read-write transaction over the module tables, `parametres` and `journal`.
import { createCipheriv, pbkdf2Sync, randomBytes } from 'node:crypto';
import Dexie from 'dexie';
import { IDBKeyRange, indexedDB } from 'fake-indexeddb';
import { describe, expect, it } from 'vitest';
import { exporterSauvegarde } from './exportation';
import { MESSAGE_SAUVEGARDE_INVALIDE } from './fichier';
import { restaurerFichierSauvegarde, restaurerSauvegarde, type BaseRestauration } from './restauration';

const TABLES = ['voyages_projets', 'dossiers_visa', 'sante_bagages'];
const PHRASE = 'phrase de test';
let numero = 0;

async function ouvrirBase(): Promise<Dexie> {
  const db = new Dexie(`sauvegarde-test-${++numero}`, { indexedDB, IDBKeyRange });
  db.version(1).stores({
    voyages_projets: 'id',
    dossiers_visa: 'id',
    sante_bagages: 'id',
    parametres: 'cle',
    journal: 'id, horodatage',
    meta: 'cle',
  });
  await db.open();
  return db;
}

function adaptateur(db: Dexie): BaseRestauration {
  return {
    tablesModules: TABLES,
    transactionRestauration: (travail) =>
      db.transaction('rw', [...TABLES, 'parametres', 'journal'], () =>
        travail({
          remplacerTable: async (table, fiches) => {
            await db.table(table).clear();
            await db.table(table).bulkPut(fiches as object[]);
          },
          enregistrerStructure: async (structure) => {
            await db.table('parametres').put({ cle: 'structure', valeur: structure });
          },
          ajouterJournal: (utilisateur, action, cible, details) =>
            db.table('journal').add({
              id: crypto.randomUUID(),
              horodatage: new Date().toISOString(),
              utilisateur,
              action,
              cible,
              details,
            }),
        }),
      ),
  };
}

const fiche = (id: string, version: number, extra: object = {}) => ({
  id,
  op_uuid: `op-${id}-${version}`,
  cree_le: '2026-01-02T03:04:05.006Z',
  modifie_le: '2026-01-02T03:04:05.006Z',
  version_enregistrement: version,
  est_exemple: false,
  est_formation: false,
  ...extra,
});

const TOMBSTONES = {
  cle: 'tombstones_sync',
  valeur: [{ table: 'voyages_projets', id: 'B', deleted_at: '2026-02-01T00:00:00.000Z', deleted_by: 'proprietaire' }],
};
const ENTREE_INITIALE = {
  id: 'j0',
  horodatage: '2026-01-01T00:00:00.000Z',
  utilisateur: 'proprietaire',
  action: 'INITIALISATION',
  cible: 'appareil_maitre',
  details: 'Mon Entreprise',
};

/** The state after the export: A edited to version 2, B deleted, C created; D and E elsewhere. */
async function etatApresExport(db: Dexie): Promise<void> {
  await db.table('voyages_projets').bulkPut([fiche('A', 2, { destination: 'Accra' }), fiche('C', 1)]);
  await db.table('dossiers_visa').put(fiche('D', 1));
  await db.table('sante_bagages').put(fiche('E', 4));
  await db.table('parametres').put({ cle: 'structure', valeur: { nomOrganisme: 'Ancien nom' } });
  await db.table('meta').put(TOMBSTONES);
  await db.table('journal').put(ENTREE_INITIALE);
}

async function lireTout(db: Dexie): Promise<Record<string, unknown[]>> {
  const etat: Record<string, unknown[]> = {};
  for (const table of db.tables) {
    etat[table.name] = table.name === 'journal' ? await table.orderBy('horodatage').toArray() : await table.toArray();
  }
  return etat;
}

describe('restaurerSauvegarde', () => {
  it('remplace les tables présentes, garde les absentes, range les paramètres et journalise', async () => {
    const db = await ouvrirBase();
    await etatApresExport(db);
    const structure = { nomOrganisme: 'Agence Élan', logoDataUrl: 'data:image/png;base64,AAAA' };
    const voyages = [
      fiche('A', 1, { destination: 'Dakar' }),
      fiche('B', 3, { est_exemple: true, est_formation: true }),
    ];
    const contenu = {
      application: 'com.zephal.trelmo',
      exporte_le: '2026-01-15T00:00:00.000Z',
      structure,
      voyages_projets: voyages,
      dossiers_visa: [],
    };

    const resultat = await restaurerSauvegarde(contenu, 'chef', adaptateur(db));

    expect(resultat).toEqual({ ok: true, tablesRestaurees: 2, lignesRestaurees: 2, structure });
    const etat = await lireTout(db);
    expect(etat.voyages_projets).toEqual(voyages); // B deleted after the export is back, unchanged
    expect(etat.dossiers_visa).toEqual([]);
    expect(etat.sante_bagages).toEqual([fiche('E', 4)]);
    expect(etat.parametres).toEqual([{ cle: 'structure', valeur: structure }]);
    expect(etat.meta).toEqual([TOMBSTONES]);
    expect(etat.journal).toHaveLength(2);
    expect(etat.journal[0]).toEqual(ENTREE_INITIALE);
    expect(etat.journal[1]).toMatchObject({
      utilisateur: 'chef',
      action: 'RESTAURATION_SAUVEGARDE',
      cible: 'base_locale',
      details: 'tables=2;lignes=2',
    });
  });

  it('sans paramètres dans la sauvegarde, laisse ceux de la base', async () => {
    const db = await ouvrirBase();
    await etatApresExport(db);
    const resultat = await restaurerSauvegarde({ sante_bagages: [fiche('F', 1)] }, 'proprietaire', adaptateur(db));
    expect(resultat).toEqual({ ok: true, tablesRestaurees: 1, lignesRestaurees: 1, structure: null });
    expect((await lireTout(db)).parametres).toEqual([{ cle: 'structure', valeur: { nomOrganisme: 'Ancien nom' } }]);
  });

  it.each<[string, Record<string, unknown>]>([
    // The first table is replaced before the second fails: the transaction must undo it.
    ['une écriture échoue en cours de route', { voyages_projets: [fiche('Z', 1)], dossiers_visa: [{ sans: 'id' }] }],
    ['une fiche n’est pas un objet', { voyages_projets: [fiche('Z', 1)], dossiers_visa: [42] }],
  ])('%s : message unique et base inchangée', async (_nom, contenu) => {
    const db = await ouvrirBase();
    await etatApresExport(db);
    const avant = await lireTout(db);
    expect(
      await restaurerSauvegarde({ ...contenu, structure: { nomOrganisme: 'Nouveau' } }, 'proprietaire', adaptateur(db)),
    ).toEqual({
      ok: false,
      message: MESSAGE_SAUVEGARDE_INVALIDE,
    });
    expect(await lireTout(db)).toEqual(avant);
  });
});

describe('restaurerFichierSauvegarde', () => {
  it('restaure un fichier exporté par l’application', async () => {
    const db = await ouvrirBase();
    await etatApresExport(db);
    const voyages = [fiche('A', 1)];
    const exporte = await exporterSauvegarde({
      phrase: PHRASE,
      structure: { nomOrganisme: 'Agence Élan' },
      tables: [{ table: 'voyages_projets', fiches: voyages }],
      iterations: 100_000,
    });
    if (!exporte.ok) throw new Error(exporte.message);
    const resultat = await restaurerFichierSauvegarde(
      new TextDecoder().decode(exporte.octets),
      PHRASE,
      'proprietaire',
      adaptateur(db),
    );
    expect(resultat).toMatchObject({ ok: true, tablesRestaurees: 1, lignesRestaurees: 1 });
    expect(await db.table('voyages_projets').toArray()).toEqual(voyages);
  });

  it('restaure un fichier fait hors de l’application dans le même format', async () => {
    const db = await ouvrirBase();
    const contenu = {
      application: 'com.zephal.trelmo',
      exporte_le: '2026-03-01T10:00:00.000Z',
      structure: { nomOrganisme: 'Extérieur' },
      dossiers_visa: [fiche('V', 2)],
    };
    const sel = randomBytes(16);
    const iv = randomBytes(12);
    const chiffreur = createCipheriv('aes-256-gcm', pbkdf2Sync(PHRASE, sel, 100_500, 32, 'sha256'), iv);
    const chiffre = Buffer.concat([
      chiffreur.update(JSON.stringify(contenu)),
      chiffreur.final(),
      chiffreur.getAuthTag(),
    ]);
    const texte = JSON.stringify(
      {
        version: 1,
        algorithme: 'AES-256-GCM',
        kdf: 'PBKDF2-SHA-256',
        iterations: 100_500,
        sel: [...sel],
        iv: [...iv],
        donnees: [...chiffre],
      },
      null,
      2,
    );
    const resultat = await restaurerFichierSauvegarde(texte, PHRASE, 'proprietaire', adaptateur(db));
    expect(resultat).toEqual({
      ok: true,
      tablesRestaurees: 1,
      lignesRestaurees: 1,
      structure: { nomOrganisme: 'Extérieur' },
    });
    expect(await db.table('dossiers_visa').toArray()).toEqual([fiche('V', 2)]);
  });
});
