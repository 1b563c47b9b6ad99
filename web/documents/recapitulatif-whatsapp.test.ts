import { describe, expect, it } from 'vitest';
import { moduleParId } from '../core/catalogue';
import { STRUCTURE_PAR_DEFAUT } from '../core/parametres/structure';
import { recapitulatifWhatsApp } from './recapitulatif-whatsapp';

describe('récapitulatif WhatsApp', () => {
  it('récapitulatif : champs vides sautés, montant nul en « 0 FCFA »', () => {
    const module1 = moduleParId('module1')!;
    const texte = recapitulatifWhatsApp(
      module1,
      { ...STRUCTURE_PAR_DEFAUT, niveaux: [] },
      {
        code_voyage: 'VIZ-1',
        destination: '  ',
        montant_attendu: 1400000,
        montant_verse: 0,
        reste_a_payer: 1400000,
        observations: '',
        id: 'abc',
      },
    );
    expect(texte).toBe(
      [
        '*Mon Entreprise — Projet de voyage*',
        '- Code voyage : VIZ-1',
        '- Budget global : 1 400 000 FCFA',
        '- Déjà financé : 0 FCFA',
        '- Reste à réunir : 1 400 000 FCFA',
      ].join('\n'),
    );
  });
});
