// A fresh in-memory database for unit tests (never imported by the application).
import { IDBFactory, IDBKeyRange } from 'fake-indexeddb';
import { BaseLocale } from './base-locale';

export function nouvelleBaseDeTest(): BaseLocale {
  return new BaseLocale({ indexedDB: new IDBFactory(), IDBKeyRange });
}
