// Timings of the database and journal in the browser's IndexedDB, each beside
// a reference measured in the same run (a bare Dexie write, the library hash).
import { BaseLocale, enregistrerFiche, genererExemples } from '../core/db';
import { empreinteSha256Synchrone } from '../core/crypto/empreinte';
import { nouvelUuid } from '../core/crypto/aleatoire';
import { empreinteSha256, lireJournalEnOrdre, verifierJournal } from '../core/journal/journal';
import { calculerChamps } from '../core/catalogue/champs';
import { MODULE_VOYAGES } from '../core/catalogue/module1';
import { GENESE_JOURNAL, texteChaine, verifierChaine, type EntreeJournal } from '../core/journal/journal-chaine';
import { ecrireCinqAns } from './cinq-ans-page';
import { avecVeille } from './veille';
import { verifierJournalHorsInterface } from '../core/journal/verification-hors-interface';

const TABLE = 'voyages_projets';

function mediane(valeurs: number[]): number {
  const triees = [...valeurs].sort((a, b) => a - b);
  return triees[Math.floor(triees.length / 2)];
}

function centile(valeurs: number[], p: number): number {
  const triees = [...valeurs].sort((a, b) => a - b);
  return triees[Math.min(triees.length - 1, Math.floor((triees.length * p) / 100))];
}

const EXEMPLE = calculerChamps(MODULE_VOYAGES, { ...MODULE_VOYAGES.exemples[0] });

function fiche(i: number): Record<string, unknown> {
  return { ...EXEMPLE, code_voyage: `VIZ-2026-${String(i).padStart(4, '0')}`, est_exemple: false };
}

async function nouvelleBase(nom: string): Promise<BaseLocale> {
  await BaseLocale.delete(nom);
  const base = new BaseLocale({ nom });
  await base.open();
  return base;
}

/** A valid chain of `nombre` entries, built in memory. */
function chaine(nombre: number): EntreeJournal[] {
  const entrees: EntreeJournal[] = [];
  let precedent = GENESE_JOURNAL;
  const debut = Date.UTC(2026, 0, 1);
  for (let i = 0; i < nombre; i++) {
    const contenu = {
      hash_precedent: precedent,
      horodatage: new Date(debut + i * 1000).toISOString(),
      utilisateur: 'proprietaire',
      action: 'MODIFICATION',
      cible: `voyages_projets:${nouvelUuid()}`,
      details: `version=${i}`,
    };
    precedent = empreinteSha256Synchrone(texteChaine(contenu));
    entrees.push({ id: nouvelUuid(), ...contenu, hash_courant: precedent });
  }
  return entrees;
}

const mesures = {
  async enregistrements(nombre: number) {
    const base = await nouvelleBase('mesure-enregistrement');
    const durees: number[] = [];
    for (let i = 0; i < nombre; i++) {
      const t0 = performance.now();
      await enregistrerFiche(base, TABLE, fiche(i), 'proprietaire');
      durees.push(performance.now() - t0);
    }
    const reference: number[] = [];
    const table = base.tableModule(TABLE);
    for (let i = 0; i < nombre; i++) {
      const t0 = performance.now();
      await base.transaction('rw', table, () => table.put({ ...fiche(i), id: nouvelUuid() } as never));
      reference.push(performance.now() - t0);
    }
    const integre = await verifierJournal(base);
    base.close();
    await BaseLocale.delete('mesure-enregistrement');
    return {
      total: durees.reduce((a, b) => a + b, 0),
      mediane: mediane(durees),
      p95: centile(durees, 95),
      referenceMediane: mediane(reference),
      integre: integre.intact && integre.total === nombre,
    };
  },

  async verification(nombre: number) {
    const base = await nouvelleBase('mesure-verification');
    await base.journal.bulkAdd(chaine(nombre));
    const t0 = performance.now();
    const resultat = await verifierJournal(base);
    const duree = performance.now() - t0;
    // Before: Dexie's ordered read, then one awaited native digest per entry.
    const t1 = performance.now();
    const entrees = await base.journal.orderBy('horodatage').toArray();
    const lectureAvant = performance.now() - t1;
    const t2 = performance.now();
    let attendu = GENESE_JOURNAL;
    for (const entree of entrees) {
      if (entree.hash_precedent !== attendu || (await empreinteSha256(texteChaine(entree))) !== entree.hash_courant)
        break;
      attendu = entree.hash_courant;
    }
    const hachageAvant = performance.now() - t2;
    const t3 = performance.now();
    const lues = await lireJournalEnOrdre(base);
    const lecture = performance.now() - t3;
    const t4 = performance.now();
    await verifierChaine(lues, empreinteSha256Synchrone);
    const bibliotheque = performance.now() - t4;
    base.close();
    await BaseLocale.delete('mesure-verification');
    return {
      duree,
      lecture,
      avant: lectureAvant + hachageAvant,
      lectureAvant,
      bibliotheque,
      intact: resultat.intact,
      total: resultat.total,
    };
  },

  /** The journal of the five-year data set (served by the benchmark): the check as the journal screen runs it. */
  async verificationCinqAns() {
    const base = await nouvelleBase('mesure-verification-cinq-ans');
    const entrees = await ecrireCinqAns(base, ['journal']);
    const v = await avecVeille(() => verifierJournalHorsInterface(base));
    // Before: the check on the interface thread, reading included.
    const avant = await avecVeille(() => verifierJournal(base));
    const l = await avecVeille(() => lireJournalEnOrdre(base));
    base.close();
    await BaseLocale.delete('mesure-verification-cinq-ans');
    return {
      entrees,
      duree: v.duree,
      blocageMax: v.blocageMax,
      avant: avant.duree,
      blocageAvant: avant.blocageMax,
      lecture: l.duree,
      blocageLecture: l.blocageMax,
      intact: v.resultat.intact && avant.resultat.intact,
    };
  },

  async exemples() {
    const base = await nouvelleBase('mesure-exemples');
    const t0 = performance.now();
    const nombre = await genererExemples(base, 'proprietaire');
    const duree = performance.now() - t0;
    base.close();
    await BaseLocale.delete('mesure-exemples');
    return { duree, nombre };
  },
};

export type MesuresBaseLocale = typeof mesures;
(window as unknown as { __mesures: MesuresBaseLocale }).__mesures = mesures;
document.getElementById('root')!.textContent = 'Mesures prêtes';
