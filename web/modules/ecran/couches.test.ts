import { describe, expect, it } from 'vitest';
import { COUCHES_INITIALES, coucheInterieure, reduireCouches, type Couches } from './couches';

describe('layers of the module screen', () => {
  const demande = { ids: ['a'], libelle: 'cette fiche' };
  it.each<[string, Partial<Couches>, ReturnType<typeof coucheInterieure>]>([
    ['bare list', {}, null],
    ['record view', { vue: 'fiche', idFicheAffichee: 'a' }, 'vue'],
    ['row actions over the list', { actionsLigne: 'a' }, 'actionsLigne'],
    ['quick creation over the form', { vue: 'formulaire', creationRapide: 'voyage' }, 'creationRapide'],
    ['delete confirmation over the record', { vue: 'fiche', confirmation: demande }, 'confirmation'],
    ['tools over everything but the unsaved-input question', { outilsOuverts: true, confirmation: demande }, 'outils'],
    ['unsaved-input question first', { vue: 'formulaire', modaleSaisie: true, outilsOuverts: true }, 'modaleSaisie'],
  ])('%s', (_nom, etat, attendu) => {
    expect(coucheInterieure({ ...COUCHES_INITIALES, ...etat })).toBe(attendu);
  });

  it('closing a layer leaves the others, and a late reference count is dropped for another request', () => {
    let c = reduireCouches(COUCHES_INITIALES, { type: 'fiche', id: 'a' });
    c = reduireCouches(c, { type: 'confirmation', demande });
    c = reduireCouches(c, { type: 'references-comptees', ids: ['a'], references: [] });
    expect(c.confirmation?.references).toBeUndefined();
    c = reduireCouches(c, { type: 'references-comptees', ids: demande.ids, references: [] });
    expect(c.confirmation?.references).toEqual([]);
    c = reduireCouches(c, { type: 'fermer', couche: 'confirmation' });
    expect(c).toMatchObject({ vue: 'fiche', idFicheAffichee: 'a', confirmation: null });
  });
});
