// The outbox of the durable copy. Every write of a copied store is recorded in
// `envois` by the same IndexedDB transaction as the write itself (a Dexie
// middleware adds the store to every read-write transaction), so that a write
// the database committed is never missing from what the host will receive.
import type Dexie from 'dexie';
import type { DBCore, DBCoreMutateRequest, DBCoreMutateResponse, DBCoreTable } from 'dexie';
import { hotePresent } from '../hote';
import { MAGASINS_DONNEES } from '../db/schema';

/** One committed write waiting for the host: a record put, or removed (`valeur: null`). */
export interface EntreeEnvoi {
  sequence?: number;
  magasin: string;
  cle: string;
  valeur: Record<string, unknown> | null;
}

export const MAGASIN_ENVOIS = 'envois';
const MAGASINS_COPIES = new Set(MAGASINS_DONNEES);

let suspensions = 0;

/**
 * Runs `travail` without recording its writes: a rebuild from the copy writes what the
 * copy already holds. Nothing else may write meanwhile (it runs before the shell opens).
 */
export async function sansEnvoi<T>(travail: () => Promise<T>): Promise<T> {
  suspensions += 1;
  try {
    return await travail();
  } finally {
    suspensions -= 1;
  }
}

function cleDe(valeur: unknown, cheminCle: string): string | undefined {
  const cle = (valeur as Record<string, unknown> | null)?.[cheminCle];
  return typeof cle === 'string' ? cle : undefined;
}

function tableAvecEnvois(nom: string, table: DBCoreTable, envois: DBCoreTable): DBCoreTable {
  const cheminCle = table.schema.primaryKey.keyPath;
  if (typeof cheminCle !== 'string') return table;
  return {
    ...table,
    async mutate(requete: DBCoreMutateRequest): Promise<DBCoreMutateResponse> {
      if (suspensions > 0) return table.mutate(requete);
      let entrees: EntreeEnvoi[] = [];
      let reponse: DBCoreMutateResponse;
      if (requete.type === 'add' || requete.type === 'put') {
        reponse = await table.mutate(requete);
        requete.values.forEach((valeur, rang) => {
          const cle = cleDe(valeur, cheminCle);
          if (cle !== undefined && !(rang in reponse.failures)) {
            entrees.push({ magasin: nom, cle, valeur: valeur as Record<string, unknown> });
          }
        });
      } else if (requete.type === 'delete') {
        reponse = await table.mutate(requete);
        entrees = requete.keys
          .filter((k): k is string => typeof k === 'string')
          .map((cle) => ({ magasin: nom, cle, valeur: null }));
      } else {
        // A range removal (a cleared store): the keys it removes, read first in the same transaction.
        const cles = await table.query({
          trans: requete.trans,
          values: false,
          query: { index: table.schema.primaryKey, range: requete.range },
        });
        reponse = await table.mutate(requete);
        entrees = cles.result
          .filter((k): k is string => typeof k === 'string')
          .map((cle) => ({ magasin: nom, cle, valeur: null }));
      }
      if (entrees.length > 0) await envois.mutate({ type: 'add', trans: requete.trans, values: entrees });
      return reponse;
    },
  };
}

/**
 * Installs the outbox on this database. `actif` says whether writes are recorded: only a
 * main device with its host keeps a durable copy (a browser preview has none).
 */
export function installerEnvois(base: Dexie, actif: () => boolean = hotePresent): void {
  base.use({
    stack: 'dbcore',
    name: 'envois-copie-durable',
    create(bas: DBCore): DBCore {
      if (!actif()) return bas;
      const envois = bas.table(MAGASIN_ENVOIS);
      return {
        ...bas,
        transaction(magasins, mode, options) {
          const avecEnvois =
            mode === 'readwrite' && magasins.some((m) => MAGASINS_COPIES.has(m)) && !magasins.includes(MAGASIN_ENVOIS)
              ? [...magasins, MAGASIN_ENVOIS]
              : magasins;
          return bas.transaction(avecEnvois, mode, options);
        },
        table(nom) {
          const table = bas.table(nom);
          return MAGASINS_COPIES.has(nom) ? tableAvecEnvois(nom, table, envois) : table;
        },
      };
    },
  });
}
