import { describe, expect, it } from 'vitest';
import { moduleParId } from '../../core/catalogue';
import { ficheAEnregistrer, valeursFicheExistante, valeursNouvelleFiche } from './valeurs-formulaire';
import { validerFormulaire } from './validation';

const voyages = moduleParId('module1')!;
const euros = {
  montant_verse_devise: 'EUR',
  montant_verse_origine: '1 000,5',
  montant_verse_taux: '655.957',
  montant_verse_taux_date: '14/12/2026',
};

describe('an amount in another currency through the form', () => {
  it('opens with its currency (record or draft), saves it canonical, and drops it back in the organisation currency', () => {
    const ouverte = valeursFicheExistante(voyages, { id: 'v1', montant_attendu: 5, montant_verse: 656285, ...euros });
    expect(ouverte).toMatchObject(euros);
    expect(valeursNouvelleFiche(voyages, { montant_verse: '', ...euros })).toMatchObject({
      montant_verse: 656285,
      ...euros,
    });
    const enregistree = ficheAEnregistrer(voyages, ouverte, 'v1');
    expect(enregistree).toMatchObject({
      montant_verse: 656285,
      montant_verse_origine: '1000.5',
      montant_verse_taux: '655.957',
    });
    const revenue = ficheAEnregistrer(voyages, { ...enregistree, montant_verse_devise: undefined }, 'v1');
    expect(Object.keys(revenue).filter((k) => k.startsWith('montant_verse_'))).toEqual([]);
    expect(revenue.montant_verse).toBe(656285);
  });

  it.each([
    ['', 'Le champ « Déjà financé » est obligatoire.'],
    ['12,345', 'Le champ « Déjà financé » : au plus 2 décimales en EUR.'],
    ['1.2.3', "Le champ « Déjà financé » n'est pas un montant lisible (ex. 150,50)."],
    ['150', undefined],
  ])('checks the given amount %j', (origine, erreur) => {
    const valeurs = {
      montant_attendu: 5,
      montant_verse: '',
      montant_verse_devise: 'EUR',
      montant_verse_origine: origine,
    };
    expect(validerFormulaire(voyages, valeurs).montant_verse).toBe(erreur);
  });

  it('saves a line whose rate is missing: it waits for its rate, it is no error', () => {
    expect(
      validerFormulaire(voyages, {
        montant_attendu: 5,
        montant_verse: '',
        montant_verse_devise: 'CAD',
        montant_verse_origine: '900',
      }).montant_verse,
    ).toBeUndefined();
  });
});
