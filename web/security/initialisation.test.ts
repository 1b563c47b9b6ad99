import { describe, expect, it } from 'vitest';
import { nouvelleBaseDeTest } from '../core/db/base-de-test';
import { enregistrerStructure } from '../core/parametres/enregistrer-structure';
import { structureEnUsage } from '../core/parametres/structure';
import { verifierJournal } from '../core/journal/journal';
import { CHAMPS_ASSISTANT_DEFAUT, construireStructure } from './assistant';
import { hacherSecret } from './hachage';
import { initialiserProprietaire, MESSAGE_PROPRIETAIRE_EXISTANT } from './initialisation';

describe('owner initialisation and settings storage', () => {
  it('stores the owner, the structure and a first INITIALISATION entry that verifies', async () => {
    const base = nouvelleBaseDeTest();
    const structure = construireStructure({ ...CHAMPS_ASSISTANT_DEFAUT });
    const compte = await initialiserProprietaire('Proprio', '123456', structure, base);

    expect(await base.comptes.toArray()).toEqual([compte]);
    expect(compte).toMatchObject({
      identifiant: 'Proprio',
      nom_affiche: 'Proprio',
      nom_complet: 'Proprio',
      role: 'proprietaire',
      actif: true,
    });
    expect(compte).not.toHaveProperty('mot_de_passe_hash_hex');
    expect(compte.pin_hash_hex).toBe(await hacherSecret('123456', compte.sel_hex));
    expect((await base.parametres.get('structure'))?.valeur).toEqual(structure);
    const [entree] = await base.journal.toArray();
    expect([entree.utilisateur, entree.action, entree.cible, entree.details]).toEqual([
      'Proprio',
      'INITIALISATION',
      'appareil_maitre',
      'Mon Entreprise',
    ]);

    const r = await enregistrerStructure({ ...structure, nomOrganisme: 'ONG | Horizon' }, 'Proprio', undefined, base);
    expect(r).toEqual({ ok: true, message: 'Identité et préférences documentaires enregistrées.' });
    expect((await base.journal.orderBy('horodatage').last())?.details).toBe('ONG | Horizon');
    expect(await verifierJournal(base)).toEqual({ intact: true, total: 2 });
  });

  it('a storage failure leaves neither an account nor a structure behind', async () => {
    const base = nouvelleBaseDeTest();
    await base.comptes.add({ id: 'pris', identifiant: 'x' });
    const structure = structureEnUsage(undefined);
    // An id already in the store makes the account write fail: the transaction leaves nothing behind.
    const original = crypto.randomUUID.bind(crypto);
    crypto.randomUUID = (() => 'pris') as unknown as typeof crypto.randomUUID;
    try {
      await expect(initialiserProprietaire('Proprio', '123456', structure, base)).rejects.toThrow();
    } finally {
      crypto.randomUUID = original;
    }
    expect(await base.comptes.count()).toBe(1);
    expect(await base.parametres.count()).toBe(0);
    expect(await base.journal.count()).toBe(0);
  });

  it('refuse une seconde initialisation : le compte et les paramètres en place restent', async () => {
    const base = nouvelleBaseDeTest();
    const premier = await initialiserProprietaire(
      'Proprio',
      '123456',
      construireStructure({ ...CHAMPS_ASSISTANT_DEFAUT }),
      base,
    );
    const autre = construireStructure({ ...CHAMPS_ASSISTANT_DEFAUT, nomOrganisme: 'Intrus' });
    await expect(initialiserProprietaire('Autre', '654321', autre, base)).rejects.toThrow(
      MESSAGE_PROPRIETAIRE_EXISTANT,
    );
    expect(await base.comptes.toArray()).toEqual([premier]);
    expect((await base.parametres.get('structure'))?.valeur).toMatchObject({ nomOrganisme: 'Mon Entreprise' });
    expect(await base.journal.count()).toBe(1);
  });
});
