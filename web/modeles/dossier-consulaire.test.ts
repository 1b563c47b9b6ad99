// The "Dossier consulaire" is checked on the rendered PDF: the same engine and request as the
// worker's, then poppler reads the text back.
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

async function texteDuPdf(d: ReturnType<typeof construireDossierConsulaire>): Promise<string> {
  const chemin = join(dossier, nomFichierDossier(d));
  writeFileSync(chemin, await rendreOctets(constructeurDossier(d)));
  return execFileSync('pdftotext', ['-enc', 'UTF-8', chemin, '-'], { encoding: 'utf8' }).replace(/\s+/g, ' ');
}

describe('dossier consulaire', () => {
  it(
    'for the trip: travellers, dates, appointment, every piece with its state, what is missing, signature',
    { timeout: 20_000 },
    async () => {
      const d = construireDossierConsulaire(voyage, pieces, STRUCTURE_PAR_DEFAUT, '', MAINTENANT);
      expect(nomFichierDossier(d)).toBe('dossier-consulaire-VIZ-2027-010.pdf');
      const texte = await texteDuPdf(d);
      for (const attendu of [
        'DOSSIER CONSULAIRE',
        'Dossier visa : bloqué',
        'Famille Diallo · 2 voyageur(s)',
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

  it('for one holder: his pieces and the whole trip’s only', { timeout: 20_000 }, async () => {
    expect(titulairesDesPieces([...pieces, { titulaire: 'awa diallo' }])).toEqual(['Awa Diallo', 'Moussa Diallo']);
    const d = construireDossierConsulaire(voyage, pieces, STRUCTURE_PAR_DEFAUT, 'Awa Diallo', MAINTENANT);
    expect(d.pieces.map((p) => p.type)).toEqual(['Passeport biométrique', 'Formulaire visa / TLS / VFS']);
    expect(nomFichierDossier(d)).toBe('dossier-consulaire-VIZ-2027-010-Awa_Diallo.pdf');
    const texte = await texteDuPdf(d);
    expect(texte).toContain('DOSSIER CONSULAIRE — AWA DIALLO');
    expect(texte).not.toContain('Moussa');
  });
});
