// Timings of preparation templates in the browser's IndexedDB: applying a template of 20 items to a
// trip of 4 travellers (records, tombstones and journal in one transaction), beside the same records
// written one by one; and the visa-file readiness of 200 trips, beside the dashboard's whole
// computation of the same base.
import { BaseLocale, enregistrerFiche } from '../core/db';
import { droitsRole } from '../core/roles';
import { dossiersParVoyage } from '../echeances/dossier-visa';
import { jourDuJour } from '../echeances/jours';
import { calculerTableau } from '../echeances/tableau';
import { planifierApplication } from '../modeles/application';
import type { ModelePreparation } from '../modeles/modele';
import { annulerApplication, appliquerModele } from '../modeles/modeles-base';
import { MODELES_DEPART } from '../modeles/modeles-depart';

const mediane = (v: number[]) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const p90 = (v: number[]) => [...v].sort((a, b) => a - b)[Math.min(v.length - 1, Math.floor(v.length * 0.9))];

/** 5 personal pieces x 4 travellers = 20 visa pieces, no preparation item: 20 records. */
const MODELE_20: ModelePreparation = {
  ...MODELES_DEPART[0],
  id: 'mesure',
  pieces: MODELES_DEPART[0].pieces.filter((p) => p.par_voyageur),
  preparatifs: [],
};
const VOYAGE = {
  id: 'v',
  code_voyage: 'VIZ-MES',
  date_depart: '01/09/2027',
  date_retour: '15/09/2027',
  nb_voyageurs: 4,
};
const TITULAIRES = ['Awa', 'Moussa', 'Fatou', 'Ibrahim'];

async function nouvelleBase(nom: string): Promise<BaseLocale> {
  await BaseLocale.delete(nom);
  const base = new BaseLocale({ nom });
  await base.open();
  return base;
}

const mesures = {
  async application(tours: number) {
    const base = await nouvelleBase('mesure-modeles');
    const droits = droitsRole('proprietaire');
    const appliquer: number[] = [];
    const unParUn: number[] = [];
    let fiches = 0;
    for (let i = 0; i < tours; i++) {
      let t = performance.now();
      const r = await appliquerModele(base, MODELE_20, VOYAGE, TITULAIRES, 'p', droits);
      appliquer.push(performance.now() - t);
      if (!r.ok) throw new Error(r.message);
      fiches = r.valeur.ids.dossiers_visa.length + r.valeur.ids.sante_bagages.length;
      await annulerApplication(base, r.valeur, 'p');
      // Reference: the same records, each in its own enregistrerFiche transaction.
      const plan = planifierApplication({
        modele: MODELE_20,
        voyage: VOYAGE,
        titulaires: TITULAIRES,
        pieces: [],
        preparatifs: [],
      });
      t = performance.now();
      for (const l of plan.lignes)
        if (l.fiche) await enregistrerFiche(base, l.table, { ...l.fiche, code_voyage: `REF-${i}` }, 'p');
      unParUn.push(performance.now() - t);
    }
    const journal = await base.journal.count();
    base.close();
    return { fiches, mediane: mediane(appliquer), p90: p90(appliquer), reference: mediane(unParUn), journal };
  },

  calcul(voyages: number, piecesParVoyage: number, tours: number) {
    const aujourdhui = jourDuJour();
    const fiches = Array.from({ length: voyages }, (_v, i) => ({
      id: `v${i}`,
      code_voyage: `V${i}`,
      date_depart: '01/09/2027',
      date_retour: '15/09/2027',
      statut: 'En préparation',
    }));
    const pieces = Array.from({ length: voyages * piecesParVoyage }, (_v, i) => ({
      id: `p${i}`,
      code_voyage: `V${i % voyages}`,
      type_piece: i % 5 === 0 ? 'Passeport biométrique' : 'Formulaire visa / TLS / VFS',
      titulaire: `Voyageur ${i % 4}`,
      statut: i % 3 ? 'Validé' : 'À réunir',
      date_rdv: '01/08/2027',
      date_validite: '01/01/2030',
      reste_a_payer: i % 7 ? 0 : 1000,
    }));
    const dossiers: number[] = [];
    const tableau: number[] = [];
    for (let i = 0; i < tours; i++) {
      let t = performance.now();
      dossiersParVoyage(fiches, pieces, aujourdhui);
      dossiers.push(performance.now() - t);
      t = performance.now();
      calculerTableau({ tables: { voyages_projets: fiches, dossiers_visa: pieces }, aujourdhui, devise: 'FCFA' });
      tableau.push(performance.now() - t);
    }
    return { pieces: pieces.length, mediane: mediane(dossiers), p90: p90(dossiers), tableau: mediane(tableau) };
  },
};

export type MesuresModeles = typeof mesures;
(window as unknown as { __mesures: MesuresModeles }).__mesures = mesures;
document.getElementById('root')!.textContent = 'Mesures prêtes';
