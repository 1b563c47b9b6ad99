import { describe, expect, it } from 'vitest';
import { demanderStockagePersistant, etatStockagePersistant, type GestionnaireStockage } from './stockage-persistant';

function memoire() {
  const valeurs = new Map<string, string>();
  return {
    getItem: (c: string) => valeurs.get(c) ?? null,
    setItem: (c: string, v: string) => void valeurs.set(c, v),
    removeItem: (c: string) => void valeurs.delete(c),
  };
}

describe('stockage persistant', () => {
  const cas: Array<[string, GestionnaireStockage | undefined, string, number]> = [
    [
      'déjà accordé : aucune nouvelle demande',
      { persisted: async () => true, persist: async () => false },
      'accorde',
      0,
    ],
    ['accordé à la demande', { persisted: async () => false, persist: async () => true }, 'accorde', 1],
    ['refusé', { persisted: async () => false, persist: async () => false }, 'refuse', 1],
    ['le moteur échoue', { persist: async () => Promise.reject(new Error('x')) }, 'refuse', 1],
    ['pas de navigator.storage (page non sécurisée)', undefined, 'indisponible', 0],
  ];
  it.each(cas)('%s', async (_nom, gestionnaire, attendu, demandes) => {
    let appels = 0;
    const espion = gestionnaire && {
      ...gestionnaire,
      persist: gestionnaire.persist && (() => (appels++, gestionnaire.persist!())),
    };
    const stockage = memoire();
    expect(etatStockagePersistant(stockage)).toBeNull();
    expect(await demanderStockagePersistant(espion, stockage)).toBe(attendu);
    expect(etatStockagePersistant(stockage)).toBe(attendu);
    expect(appels).toBe(demandes);
  });

  it('un stockage refusé ne fait pas échouer la demande', async () => {
    const refuse = {
      getItem: () => {
        throw new Error('x');
      },
      setItem: () => {
        throw new Error('x');
      },
      removeItem: () => undefined,
    };
    expect(await demanderStockagePersistant({ persist: async () => true }, refuse)).toBe('accorde');
    expect(etatStockagePersistant(refuse)).toBeNull();
  });
});
