import { describe, expect, it } from 'vitest';
import { moduleParId } from '../core/catalogue';
import { calculerChamps } from '../core/catalogue/champs';
import type { ValeursFiche } from '../core/catalogue/types';
import { analyserCsv, analyserLigne, construireCsv, decouperLignes, nomFichierCsv } from './csv';
import { MESSAGES_IMPORT_CSV, importerCsv, lireNombreCsv } from './csv-import';

const module1 = moduleParId('module1')!;
const exemples1 = module1.exemples.map((e) => calculerChamps(module1, { ...e, id: 'x', version_enregistrement: 3 }));
const LE_1ER_DECEMBRE = new Date(2026, 11, 1, 10, 0, 0);

/** Imports a text and returns the records handed to the save path. */
async function importer(texte: string, accepter: (v: ValeursFiche) => boolean = () => true) {
  const enregistrees: ValeursFiche[] = [];
  const resultat = await importerCsv(
    module1,
    texte,
    async (v) => {
      enregistrees.push(v);
      return accepter(v);
    },
    { peutEcrire: true, maintenant: () => LE_1ER_DECEMBRE },
  );
  return { ...resultat, enregistrees };
}

describe('export CSV', () => {
  it('les trois exemples du module 1 : BOM, libellés, une ligne par fiche, CR LF, sans champs système', () => {
    const texte = construireCsv(module1, exemples1);
    expect(texte.startsWith('\uFEFFCode voyage;Pays / Ville cible;')).toBe(true);
    const lignes = texte.slice(1).split('\r\n');
    expect(lignes).toHaveLength(4);
    expect(lignes[0].split(';')).toHaveLength(12);
    expect(lignes[0].endsWith(';Contacts et étapes')).toBe(true);
    expect(lignes[1]).toBe(
      "VIZ-2026-001;Paris & Lyon, France;Conférence / Colloque;M. Jean Dupont;14/03/2027;24/03/2027;1;2450000;1400000;1050000;En préparation;Forum économique francophone. Lettre d'invitation reçue, rendez-vous TLScontact fixé.",
    );
    expect(texte.endsWith('\n')).toBe(false);
  });

  it('nom du fichier avec la date du jour', () => {
    expect(nomFichierCsv('module1', LE_1ER_DECEMBRE)).toBe('module1-01-12-2026.csv');
  });

  it.each([
    ['Lyon; France', '"Lyon; France"'],
    ['Hôtel "Le Parc"', '"Hôtel ""Le Parc"""'],
    ['ligne 1\nligne 2', '"ligne 1\nligne 2"'],
    ['=HYPERLINK("http://x")', '"\'=HYPERLINK(""http://x"")"'],
    ['+242 06', "'+242 06"],
    ['-moins', "'-moins"],
    ['@SOMME', "'@SOMME"],
    ['\tonglet', "'\tonglet"],
    ['\rretour', '"\'\rretour"'],
    ['a=b', 'a=b'],
  ])('cellule texte %j écrite %j', (valeur, attendu) => {
    const ligne = construireCsv(module1, [{ destination: valeur }]).split('\r\n')[1];
    expect(ligne.split(';').length).toBeGreaterThan(1);
    expect(ligne.startsWith(';' + attendu + ';')).toBe(true);
  });

  it('un nombre négatif reste un nombre, sans apostrophe', () => {
    const ligne = construireCsv(module1, [{ montant_verse: -228000 }]).split('\r\n')[1];
    expect(ligne.split(';')[8]).toBe('-228000');
  });
});

describe('lecture CSV', () => {
  it('les guillemets traversent les lignes ; lignes vides ignorées ; BOM retiré', () => {
    expect(decouperLignes('\uFEFFa;b\r\n\r\n   \n"x\r\ny";z\n')).toEqual(['a;b', '"x\r\ny";z']);
  });

  it.each([
    ['a;"b;c";d', ';', ['a', 'b;c', 'd']],
    ['  a , "b ""c"" " ,d', ',', ['a', 'b "c"', 'd']],
    ['ab"c;d"e;f', ';', ['abc;de', 'f']],
    ['a;;', ';', ['a', '', '']],
  ])('%j', (ligne, separateur, attendu) => {
    expect(analyserLigne(ligne, separateur)).toEqual(attendu);
  });

  it.each([
    ['1 250 000', 1250000],
    ['  1\u202F250\u00A0000 ', 1250000],
    ['12,5', 12.5],
    ['douze', 0],
    ['', 0],
  ])('nombre %j → %d', (texte, attendu) => {
    expect(lireNombreCsv(texte)).toBe(attendu);
  });

  it('fichier sans ligne de données : rien', () => {
    expect(analyserCsv('\uFEFFCode voyage;Statut voyage\r\n\r\n')).toBeNull();
  });
});

describe('import CSV', () => {
  it('fichier séparé par des virgules avec les clés pour en-têtes', async () => {
    const { message, enregistrees } = await importer(
      'CODE_VOYAGE,destination,nb_voyageurs,montant_attendu,inconnue\n' +
        'VIZ-1,Dakar,2,  1 250 000  ,ignorée\n' +
        ',Abidjan,abc,\n',
    );
    expect(message).toBe('2 ligne(s) importée(s) depuis le fichier CSV.');
    expect(enregistrees[0]).toMatchObject({
      est_exemple: false,
      code_voyage: 'VIZ-1',
      destination: 'Dakar',
      nb_voyageurs: 2,
      montant_attendu: 1250000,
      reste_a_payer: 1250000,
    });
    expect(enregistrees[0]).not.toHaveProperty('inconnue');
    // Empty code: generated; letters and an empty cell in number columns: 0; dates: today.
    expect(enregistrees[1]).toMatchObject({
      code_voyage: expect.stringMatching(/^VIZ-2026-\d{4}$/),
      nb_voyageurs: 0,
      montant_attendu: 0,
      date_depart: '01/12/2026',
    });
    // A short line leaves the fields after it unset.
    expect(enregistrees[1]).not.toHaveProperty('statut');
  });

  it('le champ calculé est toujours recalculé', async () => {
    const { enregistrees } = await importer('Budget global;Déjà financé;Reste à réunir\n500;200;999999\n');
    expect(enregistrees[0].reste_a_payer).toBe(300);
  });

  it('aller-retour : export puis import rend libellés et valeurs, y compris ; " saut de ligne et formules', async () => {
    const fiches = [
      exemples1[0],
      { ...exemples1[1], destination: 'Lyon; "France"', observations: 'Étape 1\r\nÉtape 2\nfin', voyageur_nom: '=1+1' },
      { ...exemples1[2], voyageur_nom: '\tTab', observations: '@cmd' },
    ];
    const texte = construireCsv(module1, fiches);
    const { enregistrees, importees } = await importer(texte);
    expect(importees).toBe(3);
    const sansSysteme = (f: ValeursFiche) => Object.fromEntries(module1.champs.map((c) => [c.cle, f[c.cle]]));
    expect(enregistrees.map(sansSysteme)).toEqual(fiches.map(sansSysteme));
    expect(construireCsv(module1, enregistrees)).toBe(texte);
  });

  it.each([
    ['en-têtes seuls', '\uFEFFCode voyage;Statut voyage\r\n', MESSAGES_IMPORT_CSV.vide],
    ['fichier vide', '', MESSAGES_IMPORT_CSV.vide],
  ])('%s', async (_cas, texte, message) => {
    expect((await importer(texte)).message).toBe(message);
  });

  it('une ligne refusée n’est pas comptée ; une erreur arrête et garde le compte', async () => {
    const texte = 'destination\nA\nB\nC\n';
    expect((await importer(texte, (v) => v.destination !== 'B')).message).toBe('2 ligne(s) importée(s) depuis le fichier CSV.');
    const r = await importer(texte, (v) => {
      if (v.destination === 'C') throw new Error('base fermée');
      return true;
    });
    expect(r).toMatchObject({ message: MESSAGES_IMPORT_CSV.illisible, importees: 2 });
  });

  it('rôle sans écriture : refusé sans rien enregistrer', async () => {
    let appels = 0;
    const r = await importerCsv(module1, 'destination\nA\n', async () => ++appels > 0, { peutEcrire: false });
    expect(r.message).toBe('Rôle Lecteur : import CSV refusé.');
    expect(appels).toBe(0);
  });
});
