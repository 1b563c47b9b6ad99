import { describe, expect, it } from 'vitest';
import { nouvelleBaseDeTest } from '../core/db/base-de-test';
import { droitsRole } from '../core/roles';
import { lireFichierModeles, texteFichierModeles } from './fichier-modeles';
import { importerModeles, lireModelesUtilisateur } from './modeles-base';
import { MODELES_DEPART } from './modeles-depart';

const valide = JSON.parse(texteFichierModeles(MODELES_DEPART.slice(0, 2)));
const avec = (changement: (d: typeof valide) => void) => {
  const d = structuredClone(valide);
  changement(d);
  return JSON.stringify(d);
};

describe('templates file', () => {
  it('round-trips, then imports in one go', async () => {
    const lu = lireFichierModeles(texteFichierModeles(MODELES_DEPART));
    if (!lu.ok) throw new Error(lu.erreur);
    expect(lu.valeur.map((m) => m.nom)).toEqual(MODELES_DEPART.map((m) => m.nom));
    const base = nouvelleBaseDeTest();
    expect(await importerModeles(base, lu.valeur, droitsRole('gestionnaire'), 'g')).toMatchObject({
      ok: true,
      valeur: 4,
    });
    // Starter templates come in as copies of their own.
    expect((await lireModelesUtilisateur(base)).every((m) => !m.id.startsWith('depart-'))).toBe(true);
  });

  it.each([
    ['not JSON', '{"format":', "ce n'est pas un fichier JSON."],
    ['another JSON file', '{"version_format":1,"tables":{}}', "ce n'est pas un fichier de modèles de préparation."],
    ['no template', avec((d) => (d.modeles = [])), 'il ne contient aucun modèle.'],
    [
      'unknown piece type',
      avec((d) => (d.modeles[1].pieces[0].type_piece = 'Billet')),
      'Type de pièce inconnu (pièce 1) : « Billet » (modèle « Études en France »).',
    ],
    [
      'negative days',
      avec((d) => (d.modeles[0].preparatifs[0].jours_avant_depart = -3)),
      'Valeur invalide dans le préparatif 1 (modèle « Schengen court séjour (visite familiale / tourisme) »).',
    ],
    [
      'a template without name',
      avec((d) => (d.modeles[0].nom = '  ')),
      'Un modèle doit avoir un nom (120 caractères au plus).',
    ],
    [
      'too many items',
      avec(
        (d) =>
          (d.modeles[0].preparatifs = Array.from({ length: 61 }, (_v, i) => ({
            categorie_prep: 'Bagage cabine',
            designation: `x${i}`,
          }))),
      ),
      'Le modèle « Schengen court séjour (visite familiale / tourisme) » dépasse 60 éléments.',
    ],
  ])('refuses %s with its reason', (_cas, texte, raison) => {
    expect(lireFichierModeles(texte)).toEqual({
      ok: false,
      erreur: `Fichier de modèles invalide : ${raison} Rien n'a été importé.`,
    });
  });
});
