import { describe, expect, it } from 'vitest';
import { CATALOGUE_MODULES } from '../core/catalogue';
import type { DefinitionModule } from '../core/catalogue/types';
import { aideModule, CARTES_PRISE_EN_MAIN, champsAide, texteSegments } from './aide';
import { questionsModule } from './questions';

const [, MODULE2] = CATALOGUE_MODULES;

/** A module stripped of required fields and documents, to reach the fallbacks. */
const sansObligatoires: DefinitionModule = {
  ...MODULE2,
  champs: MODULE2.champs.map((c) => ({ ...c, obligatoire: false })),
  documents: [],
};

describe('aide', () => {
  it('module 2 : ses neuf champs obligatoires et sa checklist', () => {
    const aide = aideModule(MODULE2);
    expect(aide.titre).toBe('Module : Dossier visa et pièces officielles');
    expect(texteSegments(aide.objet)).toBe(
      'Objet géré : Pièce dossier visa · Document associé : Checklist complète du dossier visa A4.',
    );
    expect(aide.objet.filter((s) => s.gras).map((s) => s.texte)).toEqual([
      'Pièce dossier visa',
      'Checklist complète du dossier visa A4',
    ]);
    const champs = champsAide(MODULE2);
    expect(champs).toHaveLength(9);
    expect(champs[0]).toBe('Réf. pièce');
    expect(champs[8]).toBe('État de la pièce');
    expect(texteSegments(aide.etapes[1])).toBe(`Renseignez les champs obligatoires : ${champs.join(', ')}.`);
    expect(aide.etapes.map(texteSegments)).toEqual([
      'Touchez le bouton carré « + » en haut à droite de la liste pour ouvrir le formulaire de création.',
      expect.any(String),
      "Cliquez sur Ouvrir sur n'importe quelle ligne pour consulter la fiche complète, modifier, partager sur WhatsApp, afficher l'Aperçu A4, Imprimer ou Exporter en PDF.",
      'Utilisez Fiche vierge pour imprimer un relevé papier à remplir sur le terrain puis reporter sans doublon, ou CSV pour exporter / importer vos tableaux.',
    ]);
  });

  it('sans champ obligatoire ni document : les quatre premiers champs et « Document A4 »', () => {
    expect(champsAide(sansObligatoires)).toEqual([
      'Réf. pièce',
      'Code voyage',
      'Document / Formalité',
      'Ambassade / Guichet',
    ]);
    expect(texteSegments(aideModule(sansObligatoires).objet)).toBe(
      'Objet géré : Pièce dossier visa · Document associé : Document A4.',
    );
  });

  it('prise en main : les cartes, « Paramètres » en gras', () => {
    expect(CARTES_PRISE_EN_MAIN.map((c) => c.titre)).toEqual([
      'Travail 100 % hors ligne et données locales',
      'Sauvegardes chiffrées et sécurité',
      'Sur Windows : installation, mises à jour et pare-feu',
    ]);
    expect(CARTES_PRISE_EN_MAIN[1].corps.find((s) => s.gras)?.texte).toBe('Paramètres');
  });
});

describe('questions', () => {
  it('tirées du module, avec leurs repli', () => {
    const q = questionsModule(MODULE2);
    expect(q.map((x) => x.id)).toEqual(['q1', 'q2', 'q3', 'q4', 'q5']);
    expect(q.map((x) => x.options[x.bonneIndex])).toEqual([
      'Pièce dossier visa',
      'Réf. pièce',
      'Checklist complète du dossier visa A4',
      "Dans un espace d'entraînement isolé qui ne modifie jamais les données réelles",
      "Imprimer une Fiche vierge depuis la liste puis reporter sans doublon dans l'application",
    ]);
    expect(q[0].enonce).toBe('Quel objet métier principal gère le module « Dossier visa et pièces officielles » ?');

    const repli = questionsModule({ ...sansObligatoires, champs: sansObligatoires.champs.slice(3) });
    expect(repli[1].options[1]).toBe('Ambassade / Guichet');
    expect(repli[2].options[1]).toBe('Document Dossier visa et pièces officielles A4');
    expect(questionsModule({ ...sansObligatoires, champs: [] })[1].options[1]).toBe('Référence');
  });
});
