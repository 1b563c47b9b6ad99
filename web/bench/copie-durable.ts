// Timings of the durable copy through the real host (host_stdio behind the page's
// bridge): a save until the host acknowledged it, with 5,000 records per module in
// both stores, the longest main-thread task meanwhile, and a rebuild of an empty
// database from the copy. References in the same run: the save alone, a bare
// round trip to the host (a command that touches no file).
//
// The save is followed as the application follows it: the emitter is started
// (it hears each committed transaction) and the time stops when it reports the
// outbox empty, not when a call made by the benchmark returns. A few saves warm
// up first and are not counted. On a loaded machine every hop (page, bridge,
// host) waits for a core, so the bare round trip's own p95 is printed beside the
// save's: a tail seen on both is the machine's, not the copy's.
import { BaseLocale, enregistrerFiche } from '../core/db';
import { calculerChamps } from '../core/catalogue/champs';
import { CATALOGUE_MODULES } from '../core/catalogue';
import { MODULE_VOYAGES } from '../core/catalogue/module1';
import { invoquerHote } from '../core/hote';
import { EmetteurCopie, reprendreCopie } from '../core/copie/emetteur';
import { sansEnvoi } from '../core/copie/envois';
import { reconstruireDepuisCopie } from '../core/copie/reconstruction';
import { ecrireCinqAns } from './cinq-ans-page';

const TABLE = 'voyages_projets';
/** Saves made before measuring (the first batches open the host's file and warm both caches). */
const ECHAUFFEMENT = 20;
const EXEMPLE = calculerChamps(MODULE_VOYAGES, { ...MODULE_VOYAGES.exemples[0] });

function centile(valeurs: number[], p: number): number {
  const triees = [...valeurs].sort((a, b) => a - b);
  return triees[Math.min(triees.length - 1, Math.floor((triees.length * p) / 100))];
}

async function nouvelleBase(nom: string): Promise<BaseLocale> {
  await BaseLocale.delete(nom);
  const base = new BaseLocale({ nom, copieDurable: true });
  await base.open();
  return base;
}

/** Fills each module table (and the journal) directly, then hands the whole database to the copy. */
async function remplir(base: BaseLocale, parModule: number, journal: number) {
  await sansEnvoi(async () => {
    for (const m of CATALOGUE_MODULES) {
      const fiches = Array.from({ length: parModule }, (_, i) => ({
        ...EXEMPLE,
        id: `${m.table}-${i}`,
        version_enregistrement: 1,
        modifie_le: new Date().toISOString(),
        est_exemple: false,
      }));
      await base.table(m.table).bulkPut(fiches);
    }
    const entrees = Array.from({ length: journal }, (_, i) => ({
      id: `j-${String(i).padStart(6, '0')}`,
      horodatage: new Date(Date.UTC(2026, 0, 1) + i * 1000).toISOString(),
      action: 'MESURE',
      cible: TABLE,
      details: '',
    }));
    await base.journal.bulkPut(entrees as never[]);
  });
  await reprendreCopie(base);
}

let tacheLaPlusLongue = 0;
try {
  new PerformanceObserver((liste) => {
    for (const e of liste.getEntries()) tacheLaPlusLongue = Math.max(tacheLaPlusLongue, e.duration);
  }).observe({ type: 'longtask', buffered: false });
} catch {
  // No long-task timing in this browser: reported as 0.
}

export interface MesuresCopie {
  consignation(
    parModule: number,
    saves: number,
  ): Promise<{
    mediane: number;
    p95: number;
    medianeSeule: number;
    allerRetour: number;
    allerRetourP95: number;
    apresCommitP95: number;
    tacheMax: number;
  }>;
  reconstruction(
    parModule: number,
    journal: number,
  ): Promise<{ duree: number; enregistrements: number; integre: boolean }>;
  /** The five-year data set (served by the benchmark) handed to the copy, then rebuilt from it. */
  reconstructionCinqAns(): Promise<{ duree: number; enregistrements: number; integre: boolean; reprise: number }>;
}

const mesures: Omit<MesuresCopie, 'reconstructionCinqAns'> & Partial<MesuresCopie> = {
  async consignation(parModule, saves) {
    const base = await nouvelleBase('mesure-copie');
    await remplir(base, parModule, 0);
    // Resolved when the emitter reports the outbox empty after the save in progress.
    let surAJour: (() => void) | null = null;
    const emetteur = new EmetteurCopie(base, (etat) => {
      if (etat.etat === 'a-jour' && surAJour) surAJour();
    });
    const arreter = emetteur.demarrer();
    await emetteur.signaler();
    const jusquAccuse: number[] = [];
    const apresCommit: number[] = [];
    const seules: number[] = [];
    const allers: number[] = [];
    for (let i = 0; i < saves + ECHAUFFEMENT; i += 1) {
      if (i === ECHAUFFEMENT) tacheLaPlusLongue = 0;
      const accuse = new Promise<void>((fin) => {
        surAJour = fin;
      });
      const t0 = performance.now();
      await enregistrerFiche(base, TABLE, { ...EXEMPLE, id: `${TABLE}-${i}`, destination: `Ville ${i}` }, 'mesure');
      const t1 = performance.now();
      await accuse;
      const t2 = performance.now();
      surAJour = null;
      const t3 = performance.now();
      await invoquerHote('etat_serveur_wifi', {});
      const t4 = performance.now();
      if (i < ECHAUFFEMENT) continue;
      seules.push(t1 - t0);
      jusquAccuse.push(t2 - t0);
      apresCommit.push(t2 - t1);
      allers.push(t4 - t3);
    }
    arreter();
    base.close();
    return {
      mediane: centile(jusquAccuse, 50),
      p95: centile(jusquAccuse, 95),
      medianeSeule: centile(seules, 50),
      allerRetour: centile(allers, 50),
      allerRetourP95: centile(allers, 95),
      apresCommitP95: centile(apresCommit, 95),
      tacheMax: tacheLaPlusLongue,
    };
  },

  async reconstruction(parModule, journal) {
    const source = await nouvelleBase('mesure-copie-source');
    await remplir(source, parModule, journal);
    const etat = await invoquerHote('etat_copie_durable', {});
    const revision = etat.ok && etat.valeur.disponible ? etat.valeur.revision : 0;
    source.close();
    const vide = await nouvelleBase('mesure-copie-vide');
    const t0 = performance.now();
    const r = await reconstruireDepuisCopie(vide, revision);
    const duree = performance.now() - t0;
    vide.close();
    return { duree, enregistrements: r.enregistrements, integre: r.journalIntegre };
  },
};

mesures.reconstructionCinqAns = async () => {
  const source = await nouvelleBase('mesure-copie-cinq-ans');
  await sansEnvoi(() =>
    ecrireCinqAns(source, ['comptes', 'parametres', 'journal', ...CATALOGUE_MODULES.map((m) => m.table)]),
  );
  const t0 = performance.now();
  await reprendreCopie(source);
  const reprise = performance.now() - t0;
  const etat = await invoquerHote('etat_copie_durable', {});
  const revision = etat.ok && etat.valeur.disponible ? etat.valeur.revision : 0;
  source.close();
  const vide = await nouvelleBase('mesure-copie-cinq-ans-vide');
  const t1 = performance.now();
  const r = await reconstruireDepuisCopie(vide, revision);
  const duree = performance.now() - t1;
  vide.close();
  return { duree, enregistrements: r.enregistrements, integre: r.journalIntegre, reprise };
};

(window as unknown as { __mesures: typeof mesures }).__mesures = mesures;
document.getElementById('root')!.textContent = 'Mesures prêtes';
