// A fresh in-memory database with a name of its own, so that Dexie's change
// notifications of other test files never reach it (tests only).
import { IDBFactory, IDBKeyRange } from 'fake-indexeddb';
import { BaseLocale } from '../../core/db';

let numero = 0;

export function nouvelleBaseEquipe(): BaseLocale {
  numero++;
  return new BaseLocale({ nom: `equipe-test-${process.pid}-${numero}-${Math.random()}`, indexedDB: new IDBFactory(), IDBKeyRange });
}
