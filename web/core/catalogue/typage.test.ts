import { describe, expect, it } from 'vitest';
import { moduleParId } from './index';
import { texteSur, typerFiche, typerFicheDeTable } from './typage';

const m1 = moduleParId('module1')!;
const m5 = moduleParId('module5')!;
const cleDe = (module: typeof m1, type: string) => module.champs.find((c) => c.type === type)!.cle;

describe('texteSur', () => {
  it.each([
    ['texte', 'abc', 'abc'],
    ['nombre', 12, '12'],
    ['booléen', true, 'true'],
    ['rien', null, ''],
    ['absent', undefined, ''],
    ['objet dont toString n’est pas une fonction', { toString: 1 }, '{"toString":1}'],
    ['tableau', ['=HYPERLINK("x")'], '["=HYPERLINK(\\"x\\")"]'],
    ['objet sans prototype', Object.create(null) as object, '{}'],
  ])('%s', (_nom, valeur, attendu) => {
    expect(texteSur(valeur)).toBe(attendu);
  });

  it('ne lève jamais, même sur un objet circulaire ou un symbole', () => {
    const circulaire: Record<string, unknown> = {};
    circulaire.moi = circulaire;
    expect(texteSur(circulaire)).toBe('');
    expect(texteSur(Symbol('x'))).toBe('');
  });
});

describe('typerFiche', () => {
  const texte = cleDe(m1, 'texte');
  const date = cleDe(m1, 'date');
  const montant = cleDe(m1, 'montant');
  const statut = cleDe(m1, 'statut');

  it.each([
    ['texte : objet écarté', texte, { toString: 1 }, undefined],
    ['texte : nombre écrit en texte', texte, 42, '42'],
    ['statut : tableau écarté', statut, ['Validé'], undefined],
    ['montant : texte numérique lu', montant, '12 000', 12000],
    ['montant : texte vide gardé vide', montant, '', ''],
    ['montant : infini écarté', montant, Number.POSITIVE_INFINITY, undefined],
    ['montant : texte illisible écarté', montant, 'beaucoup', undefined],
    ['montant : objet écarté', montant, { valueOf: 3 }, undefined],
    ['date : JJ/MM/AAAA gardée', date, '05/01/2027', '05/01/2027'],
    ['date : ISO convertie', date, '2027-01-05', '05/01/2027'],
    ['date : autre texte vidé', date, 'demain', ''],
    ['date : nombre écarté', date, 20270105, undefined],
  ])('%s', (_nom, cle, valeur, attendu) => {
    const typee = typerFiche(m1, { id: 'a', [cle]: valeur });
    expect(typee[cle]).toEqual(attendu);
    expect(cle in typee).toBe(attendu !== undefined);
  });

  it('garde les champs hors catalogue et ne touche pas à la fiche reçue', () => {
    const recue: Record<string, unknown> = { id: 'a', autre: { x: 1 }, [texte]: { toString: 1 } };
    const typee = typerFiche(m1, recue);
    expect(typee).toEqual({ id: 'a', autre: { x: 1 } });
    expect(recue[texte]).toEqual({ toString: 1 });
  });

  it('par table : le module de la table, une table inconnue laissée telle quelle', () => {
    const cle = cleDe(m5, 'montant');
    expect(typerFicheDeTable(m5.table, { id: 'b', [cle]: '7' })[cle]).toBe(7);
    expect(typerFicheDeTable('autre', { id: 'b', [cle]: '7' })[cle]).toBe('7');
  });
});
