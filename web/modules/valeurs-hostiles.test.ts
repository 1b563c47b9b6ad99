// One stored value of an unexpected shape (an object whose toString is not a function, an array holding a
// formula) must break neither the list nor any document made from it.
import { describe, expect, it } from 'vitest';
import { CATALOGUE_MODULES } from '../core/catalogue';
import { evaluerIndicateurs, texteIndicateur } from '../core/catalogue/indicateurs';
import { STRUCTURE_PAR_DEFAUT } from '../core/parametres/structure';
import { libelleFiche, listeVisible } from './liste';
import { validerFormulaire } from './formulaire';
import { analyserLigne, construireCsv, decouperLignes } from '../documents/csv';
import { dispositionParDefaut } from '../documents/disposition-tableau';
import { construirePageImprimable } from '../documents/page-imprimable';
import { construireDefinition } from '../documents/pdf-definition';
import { requeteFiche, requeteListe } from '../documents/requete-document';
import { recapitulatifWhatsApp } from '../documents/recapitulatif-whatsapp';

const HOSTILES: readonly unknown[] = [{ toString: 1 }, ['=HYPERLINK("http://x")'], { valueOf: 2, toString: null }];

describe.each(CATALOGUE_MODULES.map((m) => [m.id, m] as const))(
  '%s : une valeur hostile dans chaque champ',
  (_id, module) => {
    const fiches = HOSTILES.map((hostile, i) => ({
      id: `h${i}`,
      modifie_le: hostile,
      ...Object.fromEntries(module.champs.map((c) => [c.cle, hostile])),
    }));
    const structure = { ...STRUCTURE_PAR_DEFAUT, niveaux: [] };

    it('recherche, tri par chaque colonne, libellés, indicateurs, validation', () => {
      for (const champ of module.champs) {
        expect(
          listeVisible(module, fiches, { recherche: 'x', filtreStatut: 'TOUS', triColonne: champ.cle, triSens: 'asc' }),
        ).toBeDefined();
      }
      for (const f of fiches) expect(typeof libelleFiche(module, f)).toBe('string');
      for (const i of evaluerIndicateurs(module, fiches)) expect(typeof texteIndicateur(i)).toBe('string');
      for (const f of fiches) expect(validerFormulaire(module, f)).toBeDefined();
    });

    it('CSV, PDF, page imprimable et récapitulatif WhatsApp', () => {
      const csv = construireCsv(module, fiches);
      // No cell, once read back by a spreadsheet, starts a formula.
      for (const ligne of decouperLignes(csv).slice(1)) {
        for (const cellule of analyserLigne(ligne, ';')) expect(cellule).not.toMatch(/^[=+\-@\t\r]/);
      }
      const liste = requeteListe(module, fiches, structure, 'landscape', dispositionParDefaut(), 'Liste');
      expect(construireDefinition(liste)).toBeDefined();
      expect(construirePageImprimable(liste)).toContain('<');
      const fiche = requeteFiche(module, fiches[0], structure, 'portrait');
      expect(construireDefinition(fiche)).toBeDefined();
      expect(recapitulatifWhatsApp(module, structure, fiches[0])).toContain('{"toString":1}');
    });
  },
);
