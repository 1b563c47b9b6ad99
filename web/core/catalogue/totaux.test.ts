import { describe, expect, it } from 'vitest';
import { CATALOGUE_MODULES, moduleParId } from './index';
import { calculerChamps } from './champs';
import { evaluerIndicateurs } from './indicateurs';
import { libelleLigneTotaux, totalColonne } from './totaux';

const module = (id: string) => moduleParId(id)!;
const exemples = (id: string) => module(id).exemples.map((e) => calculerChamps(module(id), { ...e }));

describe('totals of a list column', () => {
  it('budget: inflows minus outflows, as the "Solde net" indicator', () => {
    const fiches = [
      { type_mouvement: 'Entrée', montant_mvt: 1_200_000, statut: 'Épargné' },
      { type_mouvement: 'Sortie', montant_mvt: 2_059_800, statut: 'Payé' },
    ];
    expect(totalColonne(module('module5'), 'montant_mvt', fiches)).toBe(-859_800);
    const solde = evaluerIndicateurs(module('module5'), exemples('module5')).find((i) => i.libelle === 'Solde net')!;
    expect(totalColonne(module('module5'), 'montant_mvt', exemples('module5'))).toBe(solde.valeur);
    expect(libelleLigneTotaux(module('module5'), 2)).toBe('SOLDE NET (2)');
  });

  it.each(['module2', 'module3', 'module4'])('%s: unit prices are never added up, totals are', (id) => {
    expect(totalColonne(module(id), 'prix_unitaire', exemples(id))).toBeNull();
    const attendu = exemples(id).reduce((s, f) => s + Number(f.montant_total), 0);
    expect(totalColonne(module(id), 'montant_total', exemples(id))).toBe(attendu);
    expect(libelleLigneTotaux(module(id), 3)).toBe('TOTAL (3)');
  });

  it('leaves out cancelled records, as the indicators do', () => {
    const fiches = [
      { montant_total: 100, statut: 'Confirmé' },
      { montant_total: 900, statut: 'Annulée' },
    ];
    expect(totalColonne(module('module3'), 'montant_total', fiches)).toBe(100);
  });
});

describe('generated labels', () => {
  // "Total total frais visa": a word must never follow itself in a label.
  it('no label of the catalogue repeats a word twice in a row', () => {
    const libelles = CATALOGUE_MODULES.flatMap((m) => [
      m.nom,
      m.objetCentral,
      ...m.champs.map((c) => c.libelle),
      ...m.indicateurs.map((i) => i.libelle),
      ...m.documents.map((d) => d.nom),
    ]);
    const doubles = libelles.filter((l) => /(^|[\s(])([\p{L}]+)\s+\2(?=$|[\s)])/iu.test(l));
    expect(doubles).toEqual([]);
  });
});
