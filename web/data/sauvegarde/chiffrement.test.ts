import { createCipheriv, createDecipheriv, pbkdf2Sync, randomBytes } from 'node:crypto';
import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  chiffrerSauvegarde,
  dechiffrerSauvegarde,
  MESSAGE_PHRASE_SAUVEGARDE_COURTE,
  MESSAGE_PHRASE_SECRETE_COURTE,
} from './chiffrement';
import { exporterSauvegarde } from './exportation';
import {
  construireFichier,
  MESSAGE_SAUVEGARDE_INVALIDE,
  octetsFichier,
  serialiserFichier,
  type FichierSauvegarde,
} from './fichier';
import { restaurerFichierSauvegarde, type BaseRestauration } from './restauration';

const LENT = 30_000; // several 600,000-iteration derivations
const PHRASE = 'Lomé, été 2026 !';
const STRUCTURE = { nomOrganisme: 'Agence Élan', devise: 'FCFA', logoDataUrl: 'data:image/png;base64,iVBORw0KGgo=' };
const TABLES = [
  {
    table: 'voyages_projets',
    fiches: [
      {
        id: 'ex-module1-1',
        op_uuid: 'op-ex-module1-1',
        version_enregistrement: 1,
        est_exemple: true,
        est_formation: false,
        destination: 'Dakar',
      },
    ],
  },
  { table: 'dossiers_visa', fiches: [] },
  {
    table: 'budget_voyage',
    fiches: [{ id: 'b1', version_enregistrement: 3, est_exemple: false, est_formation: true, montant: 125000 }],
  },
];

/** Decrypts a backup file with Node's own PBKDF2 and AES-256-GCM. */
function dechiffrerAvecNode(fichier: FichierSauvegarde, phrase: string): string {
  const cle = pbkdf2Sync(Buffer.from(phrase, 'utf8'), Buffer.from(fichier.sel), fichier.iterations, 32, 'sha256');
  const donnees = Buffer.from(fichier.donnees);
  const dechiffreur = createDecipheriv('aes-256-gcm', cle, Buffer.from(fichier.iv));
  dechiffreur.setAuthTag(donnees.subarray(donnees.length - 16));
  return Buffer.concat([dechiffreur.update(donnees.subarray(0, donnees.length - 16)), dechiffreur.final()]).toString(
    'utf8',
  );
}

/** A backup file made with Node's crypto in the same format. */
function chiffrerAvecNode(contenu: object, phrase: string, iterations: number): FichierSauvegarde {
  const sel = randomBytes(16);
  const iv = randomBytes(12);
  const cle = pbkdf2Sync(Buffer.from(phrase, 'utf8'), sel, iterations, 32, 'sha256');
  const chiffreur = createCipheriv('aes-256-gcm', cle, iv);
  const chiffre = Buffer.concat([chiffreur.update(JSON.stringify(contenu), 'utf8'), chiffreur.final()]);
  return {
    version: 1,
    algorithme: 'AES-256-GCM',
    kdf: 'PBKDF2-SHA-256',
    iterations,
    sel: [...sel],
    iv: [...iv],
    donnees: [...chiffre, ...chiffreur.getAuthTag()],
  };
}

afterEach(() => vi.restoreAllMocks());

describe('export', () => {
  it('écrit le format attendu, que le chiffrement de Node relit', { timeout: LENT }, async () => {
    const maintenant = new Date(Date.UTC(2026, 10, 27, 9, 41, 5, 120));
    const resultat = await exporterSauvegarde({ phrase: PHRASE, structure: STRUCTURE, tables: TABLES, maintenant });
    if (!resultat.ok) throw new Error(resultat.message);

    const d = maintenant;
    const deux = (n: number) => String(n).padStart(2, '0');
    expect(resultat.nomFichier).toBe(
      `sauvegarde-${deux(d.getDate())}-${deux(d.getMonth() + 1)}-${d.getFullYear()}-${deux(d.getHours())}${deux(d.getMinutes())}.zephal.json`,
    );
    const texte = new TextDecoder('utf-8', { fatal: true }).decode(resultat.octets);
    const fichier = JSON.parse(texte) as FichierSauvegarde;
    expect(Object.keys(fichier)).toEqual(['version', 'algorithme', 'kdf', 'iterations', 'sel', 'iv', 'donnees']);
    expect(fichier).toMatchObject({ version: 1, algorithme: 'AES-256-GCM', kdf: 'PBKDF2-SHA-256', iterations: 600000 });
    expect(fichier.sel).toHaveLength(16);
    expect(fichier.iv).toHaveLength(12);
    // Two-space indentation, one byte value per line.
    expect(texte).toBe(JSON.stringify(fichier, null, 2));
    expect(texte).toMatch(/^ {2}"sel": \[\n {4}\d{1,3},\n/m);

    const clair = dechiffrerAvecNode(fichier, PHRASE);
    expect(clair).toBe(
      JSON.stringify({
        application: 'com.zephal.trelmo',
        exporte_le: '2026-11-27T09:41:05.120Z',
        structure: STRUCTURE,
        voyages_projets: TABLES[0].fiches,
        dossiers_visa: [],
        budget_voyage: TABLES[2].fiches,
      }),
    );
    expect(fichier.donnees).toHaveLength(new TextEncoder().encode(clair).length + 16);
  });

  it.each([
    ['tableaux vides', 0, 0, 0],
    ['un octet chacun', 1, 1, 1],
    ['toutes les valeurs d’octet', 16, 12, 4096],
  ])('écrit les octets du fichier comme le sérialiseur standard : %s', (_nom, nSel, nIv, nDonnees) => {
    const octets = (n: number) => Uint8Array.from({ length: n }, (_v, i) => (i * 151 + 7) % 256);
    const [sel, iv, donnees] = [octets(nSel), octets(nIv), octets(nDonnees)];
    expect(new TextDecoder().decode(octetsFichier(123456, sel, iv, donnees))).toBe(
      serialiserFichier(construireFichier(123456, sel, iv, donnees)),
    );
  });

  it('tire un sel, un IV et donc des données neufs à chaque export', async () => {
    const a = await chiffrerSauvegarde({ x: 1 }, PHRASE, 100_000);
    const b = await chiffrerSauvegarde({ x: 1 }, PHRASE, 100_000);
    if (!a.ok || !b.ok) throw new Error('échec du chiffrement');
    expect(a.fichier.sel).not.toEqual(b.fichier.sel);
    expect(a.fichier.iv).not.toEqual(b.fichier.iv);
    expect(a.fichier.donnees).not.toEqual(b.fichier.donnees);
    for (const f of [a.fichier, b.fichier])
      expect(await dechiffrerSauvegarde(f, PHRASE)).toEqual({ ok: true, contenu: { x: 1 } });
  });
});

describe('lecture', () => {
  const contenu = { application: 'com.zephal.trelmo', structure: STRUCTURE, voyages_projets: TABLES[0].fiches };

  it.each<[string, number, (f: FichierSauvegarde) => object]>([
    ['avec ses propres itérations', 100_001, (f) => f],
    ['sans champ iterations, lu à 600 000', 600000, ({ iterations: _i, ...reste }) => reste],
    ['avec iterations à 0, lu à 600 000', 600000, (f) => ({ ...f, iterations: 0 })],
  ])('déchiffre un fichier fait par Node %s', { timeout: LENT }, async (_nom, iterations, modifier) => {
    const fichier = modifier(chiffrerAvecNode(contenu, PHRASE, iterations));
    expect(await dechiffrerSauvegarde(fichier, PHRASE)).toEqual({ ok: true, contenu });
  });

  it('refuse avec le message unique une phrase fausse, un fichier tronqué ou altéré', async () => {
    const fichier = chiffrerAvecNode(contenu, PHRASE, 100_000);
    const texte = JSON.stringify(fichier, null, 2);
    const inverser = (octets: number[], i: number) => octets.map((v, j) => (j === i ? v ^ 0x01 : v));
    const cas: [string, string, string][] = [
      ['phrase différente d’un caractère', texte, PHRASE.slice(0, -1) + '?'],
      ['texte tronqué', texte.slice(0, Math.floor(texte.length / 2)), PHRASE],
      ['données tronquées', JSON.stringify({ ...fichier, donnees: fichier.donnees.slice(0, -1) }), PHRASE],
      ['un octet de données inversé', JSON.stringify({ ...fichier, donnees: inverser(fichier.donnees, 3) }), PHRASE],
      [
        'un octet du tag inversé',
        JSON.stringify({ ...fichier, donnees: inverser(fichier.donnees, fichier.donnees.length - 1) }),
        PHRASE,
      ],
      ['un octet du sel inversé', JSON.stringify({ ...fichier, sel: inverser(fichier.sel, 0) }), PHRASE],
      ['un octet de l’IV inversé', JSON.stringify({ ...fichier, iv: inverser(fichier.iv, 11) }), PHRASE],
      ['autres itérations', JSON.stringify({ ...fichier, iterations: 100_001 }), PHRASE],
      ['itérations sous 100 000', JSON.stringify({ ...fichier, iterations: 99_999 }), PHRASE],
      ['itérations au-dessus de 10 000 000', JSON.stringify({ ...fichier, iterations: 10_000_001 }), PHRASE],
      ['itérations à 2^53', JSON.stringify({ ...fichier, iterations: 2 ** 53 }), PHRASE],
      ['octet hors de 0 à 255', JSON.stringify({ ...fichier, donnees: [256, ...fichier.donnees.slice(1)] }), PHRASE],
      ['champ manquant', JSON.stringify({ ...fichier, iv: undefined }), PHRASE],
      [
        'octets en Base64',
        JSON.stringify({ ...fichier, donnees: Buffer.from(fichier.donnees).toString('base64') }),
        PHRASE,
      ],
      ['pas du JSON', 'PK\u0003\u0004 archive', PHRASE],
      ['un tableau JSON', '[1, 2, 3]', PHRASE],
    ];
    const transaction = vi.fn(() => Promise.reject(new Error('aucune écriture attendue')));
    const base: BaseRestauration = { tablesModules: ['voyages_projets'], transactionRestauration: transaction };
    for (const [nom, texteFichier, phrase] of cas) {
      expect(await restaurerFichierSauvegarde(texteFichier, phrase, 'proprietaire', base), nom).toEqual({
        ok: false,
        message: MESSAGE_SAUVEGARDE_INVALIDE,
      });
    }
    expect(transaction).not.toHaveBeenCalled();
  });
});

describe('règle de la phrase', () => {
  it('refuse une phrase de 5 caractères avant tout travail, dans les deux sens', async () => {
    const importKey = vi.spyOn(globalThis.crypto.subtle, 'importKey');
    const aleatoire = vi.spyOn(globalThis.crypto, 'getRandomValues');
    const transaction = vi.fn(() => Promise.reject(new Error('aucune écriture attendue')));
    const base: BaseRestauration = { tablesModules: [], transactionRestauration: transaction };
    expect(await exporterSauvegarde({ phrase: 'abcde', structure: STRUCTURE, tables: TABLES })).toEqual({
      ok: false,
      message: MESSAGE_PHRASE_SECRETE_COURTE,
    });
    expect(await restaurerFichierSauvegarde('{}', 'abcde', 'proprietaire', base)).toEqual({
      ok: false,
      message: MESSAGE_PHRASE_SECRETE_COURTE,
    });
    for (const phrase of ['', 'abcde']) {
      expect(await chiffrerSauvegarde({}, phrase)).toEqual({ ok: false, message: MESSAGE_PHRASE_SAUVEGARDE_COURTE });
    }
    expect(importKey).not.toHaveBeenCalled();
    expect(transaction).not.toHaveBeenCalled();
    expect(aleatoire).not.toHaveBeenCalled();
    expect((await chiffrerSauvegarde({}, 'abcdef', 1000)).ok).toBe(true);
  });
});
