import { describe, expect, it } from 'vitest';
import { moduleParId } from '../core/catalogue';
import { calculerChamps } from '../core/catalogue/champs';
import type { ValeursFiche } from '../core/catalogue/types';
import { STRUCTURE_PAR_DEFAUT } from '../core/parametres/structure';
import { construireCsv } from './csv';
import { importerCsv } from './csv-import';
import { requeteFiche, requeteListe } from './requete-document';
import { dispositionParDefaut } from './disposition-tableau';
import { recapitulatifWhatsApp } from './recapitulatif-whatsapp';

const NBSP = '\u00A0';
const vols = moduleParId('module3')!;
const budget = moduleParId('module5')!;
const structure = { ...STRUCTURE_PAR_DEFAUT, niveaux: [] };
const LE_14 = new Date(2026, 11, 14, 9, 0);

const hotelEnEuros = calculerChamps(vols, {
  id: 'h1',
  reference_resa: 'HTL-1',
  date_service: '14/03/2027',
  code_voyage: 'VIZ-2026-001',
  type_service: 'Hôtel / Appartement',
  compagnie_hotel: 'Hôtel',
  detail_trajet: 'Paris',
  quantite: 3,
  prix_unitaire: '',
  prix_unitaire_devise: 'EUR',
  prix_unitaire_origine: '150',
  prix_unitaire_taux: '655.957',
  prix_unitaire_taux_date: '14/12/2026',
  montant_verse: 100000,
  statut: 'Confirmé',
} as ValeursFiche);
const billetEnDollarsSansTaux = calculerChamps(vols, {
  id: 'b1',
  reference_resa: 'PNR-2',
  quantite: 1,
  prix_unitaire: '',
  prix_unitaire_devise: 'USD',
  prix_unitaire_origine: '900.50',
  montant_verse: 0,
  statut: 'Confirmé',
} as ValeursFiche);
const billetEnFrancs = calculerChamps(vols, {
  id: 'b2',
  reference_resa: 'PNR-3',
  quantite: 2,
  prix_unitaire: 520000,
  montant_verse: 0,
  statut: 'Confirmé',
});

async function reimporter(texte: string, module = vols) {
  const enregistrees: ValeursFiche[] = [];
  const r = await importerCsv(module, texte, async (v) => (enregistrees.push(v), true), {
    peutEcrire: true,
    maintenant: () => LE_14,
    deviseOrganisation: 'XAF',
  });
  return { ...r, enregistrees };
}

describe('documents of amounts in several currencies', () => {
  it('the list document writes each line as given and converted, totals the converted lines and says which are left out', () => {
    const r = requeteListe(
      vols,
      [hotelEnEuros, billetEnDollarsSansTaux, billetEnFrancs],
      structure,
      'portrait',
      dispositionParDefaut(),
      'État',
    );
    const total = r.entetes.indexOf('Total réservation');
    expect(r.lignes[0][total]).toBe('295 181 FCFA'); // 3 × 150 € = 450 € converted once
    expect(r.lignes[1][total]).toBe('— (taux manquant)');
    expect(r.ligneTotaux?.[total]).toBe('1 335 181 FCFA');
    expect(r.ligneTotaux?.[0]).toBe('TOTAL (3) — 1 ligne sans taux exclue du total');
  });

  it('the record sheet and the summary give the amount, its currency and the rate', () => {
    const lignes = requeteFiche(vols, hotelEnEuros, structure, 'portrait', LE_14).lignes;
    expect(lignes.find((l) => l[0] === 'Prix unitaire')?.[1]).toBe(
      `150,00${NBSP}€ = 98 394 FCFA\n1 EUR = 655,957 FCFA au 14/12/2026`,
    );
    const resume = recapitulatifWhatsApp(vols, structure, billetEnDollarsSansTaux);
    expect(resume).toContain(`- Prix unitaire : 900,50${NBSP}$ US (taux manquant)`);
    expect(resume).toContain('- Total réservation : — (taux manquant)');
  });
});

describe('CSV with currency columns', () => {
  it('an export of records all in the organisation currency has no currency column', () => {
    expect(construireCsv(vols, [billetEnFrancs]).split('\r\n')[0]).not.toContain('devise');
  });

  it('reads back what it wrote: currency, given amount, rate and its date, and the same conversions', async () => {
    const texte = construireCsv(vols, [hotelEnEuros, billetEnDollarsSansTaux, billetEnFrancs]);
    expect(texte.split('\r\n')[0]).toContain(
      "Prix unitaire — devise;Prix unitaire — montant d'origine;Prix unitaire — taux;Prix unitaire — date du taux",
    );
    const { enregistrees, importees } = await reimporter(texte);
    expect(importees).toBe(3);
    const champs = [
      'prix_unitaire',
      'prix_unitaire_devise',
      'prix_unitaire_origine',
      'prix_unitaire_taux',
      'prix_unitaire_taux_date',
      'montant_total',
      'reste_a_payer',
    ];
    const choisir = (f: ValeursFiche) =>
      Object.fromEntries(champs.filter((c) => f[c] !== undefined).map((c) => [c, f[c]]));
    expect(enregistrees.map(choisir)).toEqual([hotelEnEuros, billetEnDollarsSansTaux, billetEnFrancs].map(choisir));
  });

  it('a currency column gives the amount column its currency, takes the parity, and refuses an unknown code with its reason', async () => {
    const texte = [
      'Réf. budget;Date opération;Code voyage;Type mouvement;Poste voyage;Libellé précis;Mode paiement;Montant;Montant — devise;Statut',
      'B-1;01/12/2026;VIZ-2026-001;Sortie;Frais visa & ambassade;Visa;Espèces;80;eur;Payé',
      'B-2;01/12/2026;VIZ-2026-001;Sortie;Frais visa & ambassade;Visa;Espèces;80;ZZZ;Payé',
      'B-3;01/12/2026;VIZ-2026-001;Sortie;Frais visa & ambassade;Visa;Espèces;80000;;Payé',
    ].join('\n');
    const { enregistrees, message } = await reimporter(texte, budget);
    expect(enregistrees.map((f) => [f.montant_mvt, f.montant_mvt_devise, f.montant_mvt_taux])).toEqual([
      [52477, 'EUR', '655.957'],
      [80000, undefined, undefined],
    ]);
    expect(message).toBe(
      '2 ligne(s) importée(s) depuis le fichier CSV. 1 ligne(s) refusée(s) : Ligne 3 : devise inconnue « ZZZ » (Montant).',
    );
  });
});
