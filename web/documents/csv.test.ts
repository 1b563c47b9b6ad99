import { describe, expect, it } from 'vitest';
import { moduleParId } from '../core/catalogue';
import { calculerChamps } from '../core/catalogue/champs';
import type { ValeursFiche } from '../core/catalogue/types';
import { analyserCsv, analyserLigne, construireCsv, decoderFichierCsv, decouperLignes, nomFichierCsv } from './csv';
import { MESSAGES_IMPORT_CSV, importerCsv, lireNombreCsv, type FicheExistante } from './csv-import';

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

/** Headings of module 1's required fields other than the code, the budget and the destination, separated by ";". */
const AUTRES_OBLIGATOIRES = 'Motif du séjour;Nom du voyageur;Voyageurs;Statut voyage';

describe('import CSV', () => {
  it('fichier séparé par des virgules avec les clés pour en-têtes', async () => {
    const { message, enregistrees } = await importer(
      'CODE_VOYAGE,destination,nb_voyageurs,montant_attendu,inconnue,motif_voyage,voyageur_nom,montant_verse,statut\n' +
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
    const { enregistrees } = await importer(
      `Budget global;Déjà financé;Reste à réunir;Pays / Ville cible;${AUTRES_OBLIGATOIRES}\n500;200;999999\n`,
    );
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
    const texte = `destination;${AUTRES_OBLIGATOIRES};Budget global;Déjà financé\nA\nB\nC\n`;
    expect((await importer(texte, (v) => v.destination !== 'B')).message).toBe(
      '2 ligne(s) importée(s) depuis le fichier CSV.',
    );
    const r = await importer(texte, (v) => {
      if (v.destination === 'C') throw new Error('base fermée');
      return true;
    });
    expect(r).toMatchObject({ message: MESSAGES_IMPORT_CSV.illisible, importees: 2 });
  });

  it('rôle sans écriture : refusé sans rien enregistrer', async () => {
    let appels = 0;
    const r = await importerCsv(module1, `destination;${AUTRES_OBLIGATOIRES}\nA\n`, async () => ++appels > 0, {
      peutEcrire: false,
    });
    expect(r.message).toBe('Rôle Lecteur : import CSV refusé.');
    expect(appels).toBe(0);
  });
});

describe('import CSV : en-têtes, encodage et mise à jour par référence', () => {
  const enregistrees: Array<[ValeursFiche, number | undefined]> = [];
  const importer2 = (texte: string, existantes: FicheExistante[] = []) => {
    enregistrees.length = 0;
    return importerCsv(
      module1,
      texte,
      async (v, versionBase) => {
        enregistrees.push([v, versionBase]);
        return true;
      },
      { peutEcrire: true, maintenant: () => LE_1ER_DECEMBRE, existantes },
    );
  };

  it.each([
    [
      'aucun en-tête reconnu',
      'Nom;Prénom;Âge\nA;B;3\n',
      /^Aucune colonne de ce fichier ne correspond aux champs du module\. Colonnes attendues : Code voyage, /,
    ],
    [
      'en-têtes obligatoires absents, nommés',
      'Code voyage;Pays / Ville cible\nVIZ-1;Dakar\n',
      "Colonnes obligatoires absentes du fichier : Motif du séjour, Nom du voyageur, Voyageurs, Budget global, Déjà financé, Statut voyage. Rien n'a été importé.",
    ],
  ])('%s : refusé, rien n’est écrit', async (_cas, texte, message) => {
    const r = await importer2(texte);
    expect(r.message).toMatch(message);
    expect(r.importees).toBe(0);
    expect(enregistrees).toEqual([]);
  });

  it('réimporter un export met à jour les fiches de même code au lieu de les copier', async () => {
    const texte = construireCsv(module1, [
      { ...exemples1[0], destination: 'Accra' },
      { ...exemples1[1], code_voyage: 'VIZ-NOUVEAU' },
    ]);
    const r = await importer2(texte, [
      { id: 'id-0', version: 4, reference: String((exemples1[0] as ValeursFiche).code_voyage) },
    ]);
    expect(r.message).toBe(
      "2 ligne(s) importée(s) depuis le fichier CSV, dont 1 mise(s) à jour d'enregistrements existants.",
    );
    expect(enregistrees[0][0]).toMatchObject({ id: 'id-0', destination: 'Accra' });
    expect(enregistrees[0][1]).toBe(4);
    expect(enregistrees[1][0]).not.toHaveProperty('id');
    expect(enregistrees[1][1]).toBeUndefined();
  });

  it.each([
    ['UTF-8 avec BOM', new Uint8Array([0xef, 0xbb, 0xbf, ...new TextEncoder().encode('Réf;À faire')])],
    ['UTF-8 sans BOM', new TextEncoder().encode('Réf;À faire')],
    // "é" is 0xE9 and "À" 0xC0 in Windows-1252: invalid as UTF-8.
    ['Windows-1252', new Uint8Array([0x52, 0xe9, 0x66, 0x3b, 0xc0, 0x20, 0x66, 0x61, 0x69, 0x72, 0x65])],
  ])('encodage détecté : %s', (_cas, octets) => {
    expect(analyserLigne(decoderFichierCsv(octets).replace(/^\uFEFF/, ''), ';')).toEqual(['Réf', 'À faire']);
  });
});
