// The "Dossier consulaire" is checked on the rendered PDF: the same engine and request as the
// worker's, then poppler reads the text back in layout order (the holders' headings are drawn
// after their rows).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { STRUCTURE_PAR_DEFAUT } from '../core/parametres/structure';
import { definirSourcePolices, fichiersDuLotDePolices, rendreOctets } from '../documents/pdf-moteur';
import { construireDossierConsulaire, nomFichierDossier, titulairesDesPieces } from './dossier-consulaire';
import { constructeurDossier } from './dossier-consulaire-pdf';

const require = createRequire(import.meta.url);
const texteDuLot = readFileSync(require.resolve('pdfmake/build/vfs_fonts.js'), 'utf8');
definirSourcePolices(async () => fichiersDuLotDePolices(texteDuLot));
const dossier = mkdtempSync(join(tmpdir(), 'zephal-dossier-'));
afterAll(() => {
  definirSourcePolices();
  rmSync(dossier, { recursive: true, force: true });
});

const voyage = {
  code_voyage: 'VIZ-2027-010',
  destination: 'Lyon, France',
  motif_voyage: 'Visite familiale',
  voyageur_nom: 'Famille Diallo',
  nb_voyageurs: 2,
  date_depart: '01/03/2027',
  date_retour: '15/03/2027',
};
const pieces = [
  {
    type_piece: 'Passeport biométrique',
    titulaire: 'Awa Diallo',
    statut: 'Validé',
    date_rdv: '10/01/2027',
    date_validite: '01/01/2030',
    reste_a_payer: 0,
  },
  {
    type_piece: 'Passeport biométrique',
    titulaire: 'Moussa Diallo',
    statut: 'À réunir',
    date_rdv: '10/01/2027',
    date_validite: '01/05/2027',
    reste_a_payer: 0,
  },
  {
    type_piece: 'Formulaire visa / TLS / VFS',
    organisme: 'Centre de visas — Dakar',
    statut: 'RDV confirmé',
    date_rdv: '05/02/2027',
    reste_a_payer: 0,
  },
];
const MAINTENANT = new Date(2027, 0, 20, 10, 0);

/** The text of each page, spaces folded. */
async function pagesDuPdf(d: ReturnType<typeof construireDossierConsulaire>): Promise<string[]> {
  const chemin = join(dossier, nomFichierDossier(d));
  writeFileSync(chemin, await rendreOctets(constructeurDossier(d)));
  const brut = execFileSync('pdftotext', ['-layout', '-enc', 'UTF-8', chemin, '-'], { encoding: 'utf8' });
  return brut
    .split('\f')
    .map((page) => page.replace(/\s+/g, ' ').trim())
    .filter((page) => page !== '');
}
const texteDuPdf = async (d: ReturnType<typeof construireDossierConsulaire>) => (await pagesDuPdf(d)).join(' ');

/** Where each text first appears after `depuis`, in order: -1 where missing or out of order. */
function suite(texte: string, depuis: string, attendus: string[]): number[] {
  let position = texte.indexOf(depuis);
  return attendus.map((a) => (position = position < 0 ? -1 : texte.indexOf(a, position + 1)));
}

describe('dossier consulaire', () => {
  it(
    'for the trip: travellers, dates, appointment, every piece with its state, what is missing, signature',
    { timeout: 20_000 },
    async () => {
      const d = construireDossierConsulaire(voyage, pieces, STRUCTURE_PAR_DEFAUT, '', MAINTENANT);
      expect(nomFichierDossier(d)).toBe('dossier-consulaire-VIZ-2027-010.pdf');
      const pages = await pagesDuPdf(d);
      expect(pages).toHaveLength(1);
      const texte = pages[0];
      for (const attendu of [
        'DOSSIER CONSULAIRE',
        'Dossier visa : bloqué',
        'Voyageurs Famille Diallo · 2 voyageurs : Awa Diallo, Moussa Diallo',
        'Lyon, France',
        'Du 01/03/2027 au 15/03/2027',
        '2 pièces manquantes (pas encore validées).',
        '05/02/2027',
        'Centre de visas — Dakar',
        'Awa Diallo',
        'Moussa Diallo',
        "Passeport de Moussa Diallo valable jusqu'au 01/05/2027",
        'Fait à Brazzaville, le 20/01/2027',
      ]) {
        expect(texte).toContain(attendu);
      }
    },
  );

  it(
    'lists the pieces by holder, the whole trip’s first, then by type, whatever the stored order',
    { timeout: 20_000 },
    async () => {
      const photos = { type_piece: 'Photos normes ambassade', statut: 'Validé', reste_a_payer: 0 };
      const melangees = [
        { ...photos, titulaire: 'Moussa Diallo' },
        ...[...pieces].reverse(),
        { type_piece: 'Assurance rapatriement', statut: 'À réunir', reste_a_payer: 0 },
        { ...photos, titulaire: 'Awa Diallo' },
      ];
      const d = construireDossierConsulaire(voyage, melangees, STRUCTURE_PAR_DEFAUT, '', MAINTENANT);
      expect(d.pieces.map((p) => [p.titulaire, p.type])).toEqual([
        ['', 'Formulaire visa / TLS / VFS'],
        ['', 'Assurance rapatriement'],
        ['Awa Diallo', 'Passeport biométrique'],
        ['Awa Diallo', 'Photos normes ambassade'],
        ['Moussa Diallo', 'Passeport biométrique'],
        ['Moussa Diallo', 'Photos normes ambassade'],
      ]);
      const texte = await texteDuPdf(d);
      const ordre = suite(texte, 'Pièces du dossier', [
        'Tout le voyage',
        'Formulaire visa / TLS / VFS',
        'Assurance rapatriement',
        'Awa Diallo',
        'Passeport biométrique',
        'Photos normes ambassade',
        'Moussa Diallo',
        'Passeport biométrique',
        'Photos normes ambassade',
        'Ce qui manque',
      ]);
      expect(ordre.every((p, i) => p > (i === 0 ? 0 : ordre[i - 1]))).toBe(true);
    },
  );

  it(
    'keeps the signature with the end of what is missing when the pieces fill the first page',
    { timeout: 20_000 },
    async () => {
      const noms = ['Awa', 'Binta', 'Cheikh', 'Djibril', 'Fatou'].map((n) => `${n} Diallo`);
      const nombreuses = noms.flatMap((titulaire) =>
        [
          'Passeport biométrique',
          'Photos normes ambassade',
          'Assurance rapatriement',
          'Attestation employeur / Congé',
        ].map((type_piece) => ({
          type_piece,
          titulaire,
          statut: 'À réunir',
          date_validite: '01/01/2030',
          reste_a_payer: 0,
        })),
      );
      const d = construireDossierConsulaire(
        { ...voyage, nb_voyageurs: 5 },
        [...nombreuses, pieces[2]],
        STRUCTURE_PAR_DEFAUT,
        '',
        MAINTENANT,
      );
      expect(d.voyageurs).toBe(`Famille Diallo · 5 voyageurs : ${noms.join(', ')}`);
      const pages = await pagesDuPdf(d);
      expect(pages.length).toBeGreaterThan(1);
      const derniere = pages[pages.length - 1];
      expect([derniere.includes('Ce qui manque'), derniere.includes('Fait à Brazzaville')]).toEqual([true, true]);
    },
  );

  it('for one holder: his pieces and the whole trip’s only', { timeout: 20_000 }, async () => {
    expect(titulairesDesPieces([...pieces, { titulaire: 'awa diallo' }])).toEqual(['Awa Diallo', 'Moussa Diallo']);
    const d = construireDossierConsulaire(voyage, pieces, STRUCTURE_PAR_DEFAUT, 'Awa Diallo', MAINTENANT);
    expect(d.pieces.map((p) => p.type)).toEqual(['Formulaire visa / TLS / VFS', 'Passeport biométrique']);
    expect(nomFichierDossier(d)).toBe('dossier-consulaire-VIZ-2027-010-Awa_Diallo.pdf');
    expect([d.voyageurs, d.nombreVoyageurs]).toEqual(['Awa Diallo', 1]);
    const texte = await texteDuPdf(d);
    expect(texte).toContain('DOSSIER CONSULAIRE — AWA DIALLO');
    expect(texte).toContain('Titulaire Awa Diallo');
    expect(texte).not.toContain('Moussa');
  });
});
