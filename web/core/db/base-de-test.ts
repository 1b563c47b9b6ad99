// A fresh in-memory database for unit tests (never imported by the application),
// with a name of its own, so that Dexie's change notifications of other test
// files never reach it.
import { IDBFactory, IDBKeyRange } from 'fake-indexeddb';
import { BaseLocale } from './base-locale';

let numero = 0;

export function nouvelleBaseDeTest(): BaseLocale {
  numero++;
  return new BaseLocale({
    nom: `test-${process.pid}-${numero}-${Math.random()}`,
    indexedDB: new IDBFactory(),
    IDBKeyRange,
  });
}
