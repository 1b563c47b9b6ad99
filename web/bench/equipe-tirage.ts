// The main device's LAN pull cycle in the browser, with 2,000 records per
// module: an idle cycle, a cycle that applies one change and publishes, and,
// as a reference measured in the same run, reading the five tables and writing
// them as JSON. The host is a stand-in that answers at once, or the real LAN
// host through the page's bridge (see equipe-tirage.mesure.ts).
import { BaseLocale, CLES_META, enregistrerFiche } from '../core/db';
import { ecouterHote, EVENEMENTS_HOTE } from '../core/hote';
import { calculerChamps } from '../core/catalogue/champs';
import { CATALOGUE_MODULES } from '../core/catalogue';
import { CycleTirage } from '../team/hote/cycle-tirage';
import type { DocumentTirage } from '../team/hote/commandes-lan';
import { suivreEcritures } from '../team/hote/marque-ecriture';
import { ConstructeurSnapshot, construireSnapshotJson } from '../team/hote/snapshot-lecture';
import { ControlePartage } from '../team/hote/controle-partage';
import { structureEnUsage } from '../core/parametres/structure';
import { avecVeille } from './veille';

function mediane(valeurs: number[]): number {
  const triees = [...valeurs].sort((a, b) => a - b);
  return triees[Math.floor(triees.length / 2)];
}

async function remplir(nom: string, parModule: number): Promise<BaseLocale> {
  await BaseLocale.delete(nom);
  const base = new BaseLocale({ nom });
  await base.open();
  const maintenant = new Date().toISOString();
  for (const module of CATALOGUE_MODULES) {
    const exemple = calculerChamps(module, { ...module.exemples[0] });
    const fiches = Array.from({ length: parModule }, (_, i) => ({
      ...exemple,
      id: `${module.id}-${i}`,
      op_uuid: `op-${module.id}-${i}`,
      cree_le: maintenant,
      modifie_le: maintenant,
      version_enregistrement: 1,
      est_exemple: false,
      est_formation: false,
    }));
    await base.tableModule(module.table).bulkPut(fiches);
  }
  await base.comptes.put({ id: 'p', identifiant: 'marie', role: 'proprietaire', actif: true });
  await base.meta.put({ cle: CLES_META.TOMBSTONES, valeur: [] });
  return base;
}

const mesures = {
  /**
   * Cycles against a host that answers at once: what the main device itself
   * spends. `complet`: every publication is the full snapshot (the reference,
   * how it was before deltas); otherwise a delta on top of the last one.
   */
  async cycles(parModule: number, repetitions: number, complet: boolean) {
    const base = await remplir('mesure-tirage', parModule);
    const marque = suivreEcritures(base);
    let prochain: DocumentTirage = {
      mutations: [],
      comptes_maj: null,
      invitations_maj: null,
      sessions: [],
      revision: 1,
    };
    let octetsPublies = 0;
    const constructeur = new ConstructeurSnapshot(base);
    const cycle = new CycleTirage({
      base,
      marque,
      tirer: async () => prochain,
      construireSnapshot: () => {
        constructeur.noter(marque.prendreModifications());
        return constructeur.texte([]);
      },
      publier: async (json) => {
        octetsPublies = json.length;
        return { ok: true, revision: 2 };
      },
      construireDelta: (revision) => {
        constructeur.noter(marque.prendreModifications());
        return constructeur.delta(revision, []);
      },
      publierDelta: async (json) => {
        octetsPublies = json.length;
        return { ok: true, revision: 2 };
      },
      surComptes: () => {},
      surInvitations: () => {},
      surFichesAppliquees: () => {},
      surStatut: () => {},
    });
    await cycle.executer(); // the first publication

    const inactifs: number[] = [];
    const blocagesInactifs: number[] = [];
    for (let i = 0; i < repetitions; i++) {
      const m = await avecVeille(() => cycle.executer(), 1);
      if (m.resultat !== 'inchange') throw new Error(`cycle inactif : ${m.resultat}`);
      inactifs.push(m.duree);
      blocagesInactifs.push(m.blocageMax);
    }

    const avecChangement: number[] = [];
    const blocages: number[] = [];
    for (let i = 0; i < repetitions; i++) {
      prochain = {
        mutations: [
          {
            op_uuid: `op-collab-${i}`,
            type: 'upsert',
            table: 'voyages_projets',
            record: { id: `collab-${i}`, op_uuid: `op-collab-${i}`, destination: 'Dakar', version_enregistrement: 1 },
            utilisateur: 'awa',
          },
        ],
        comptes_maj: null,
        invitations_maj: null,
        sessions: [],
        revision: 3,
      };
      if (complet) cycle.prendreRevisionPubliee(null);
      const m = await avecVeille(() => cycle.executer(), 1);
      if (m.resultat !== 'publie') throw new Error(`cycle avec changement : ${m.resultat}`);
      avecChangement.push(m.duree);
      blocages.push(m.blocageMax);
    }
    prochain = { mutations: [], comptes_maj: null, invitations_maj: null, sessions: [], revision: 3 };

    // References: the five tables read and written as JSON, and a snapshot built from scratch.
    const references: number[] = [];
    const complets: number[] = [];
    for (let i = 0; i < repetitions; i++) {
      const t0 = performance.now();
      const tables = await Promise.all(base.tablesModules().map((t) => t.toArray()));
      JSON.stringify(tables);
      references.push(performance.now() - t0);
      const t1 = performance.now();
      await construireSnapshotJson(base, []);
      complets.push(performance.now() - t1);
    }
    marque.arreter();
    base.close();
    await BaseLocale.delete('mesure-tirage');
    return {
      inactif: mediane(inactifs),
      blocageInactif: Math.max(...blocagesInactifs),
      changement: mediane(avecChangement),
      blocageChangement: mediane(blocages),
      blocageChangementMax: Math.max(...blocages),
      reference: mediane(references),
      complet: mediane(complets),
      octets: octetsPublies,
    };
  },

  /**
   * The application's own LAN sharing control on a full database, driving the real host through the bridge.
   * The host's wake-ups drive it unless `modeReveil(false)` (the reference: the 2-second cycle alone).
   */
  async demarrerPartage(parModule: number, collaborateurs: Record<string, unknown>[]) {
    const base = await remplir('mesure-partage', parModule);
    await base.comptes.bulkPut(collaborateurs as never[]);
    const fenetre = window as unknown as { __complet: boolean; __reveil: boolean };
    fenetre.__reveil = true;
    const controle = new ControlePartage({
      ecouterReveil: (rappel) =>
        ecouterHote(EVENEMENTS_HOTE.mutationsWifi, () => {
          if (fenetre.__reveil) rappel();
        }),
      base,
      pont: () => true,
      origine: location.origin,
      utilisateur: () => 'marie',
      structure: () => structureEnUsage(undefined),
      surComptes: () => {},
      surFiches: () => {},
    });
    (window as unknown as { __controle: ControlePartage }).__controle = controle;
    // Round trips of the bridge, by command: the test bridge goes through Playwright.
    const pont = (window as unknown as { __ZEPHAL_HOST__: { invoke(c: string, a?: unknown): Promise<unknown> } })
      .__ZEPHAL_HOST__;
    const invoke = pont.invoke.bind(pont);
    const durees: Record<string, number[]> = {};
    const octets: Record<string, number[]> = {};
    fenetre.__complet = false;
    pont.invoke = async (commande, args) => {
      // The reference (before deltas): the host is never asked for a delta, every publication is full.
      if (commande === 'maj_delta_wifi' && fenetre.__complet) throw new Error('référence : publication complète');
      const t0 = performance.now();
      try {
        return await invoke(commande, args);
      } finally {
        (durees[commande] ??= []).push(performance.now() - t0);
        (octets[commande] ??= []).push(JSON.stringify(args ?? {}).length);
      }
    };
    (window as unknown as { __octets: Record<string, number[]> }).__octets = octets;
    (window as unknown as { __durees: Record<string, number[]> }).__durees = durees;
    (window as unknown as { __base: BaseLocale }).__base = base;
    await controle.basculer();
    return controle.etat.statut;
  },

  /** Full snapshots only (the reference) or deltas; the round trips measured so far are forgotten. */
  modePublication(complet: boolean) {
    (window as unknown as { __complet: boolean }).__complet = complet;
    const durees = (window as unknown as { __durees: Record<string, number[]> }).__durees;
    const octets = (window as unknown as { __octets: Record<string, number[]> }).__octets;
    for (const c of Object.keys(durees)) delete durees[c];
    for (const c of Object.keys(octets)) delete octets[c];
  },

  /** Whether the host's wake-ups run the pull cycle (false: the 2-second cycle alone, the reference). */
  modeReveil(actif: boolean) {
    (window as unknown as { __reveil: boolean }).__reveil = actif;
  },

  /** A record saved on the main device, as its module screen saves it. */
  async enregistrer(id: string) {
    const base = (window as unknown as { __base: BaseLocale }).__base;
    await enregistrerFiche(base, 'voyages_projets', { id, destination: `Destination ${id}` }, 'marie', false);
  },

  /** Round trips of the bridge by command since the last mode change: count, median duration, median bytes sent. */
  allersRetours() {
    const durees = (window as unknown as { __durees: Record<string, number[]> }).__durees;
    const octets = (window as unknown as { __octets: Record<string, number[]> }).__octets;
    return Object.fromEntries(
      Object.entries(durees).map(([c, d]) => [
        c,
        { nombre: d.length, mediane: mediane(d), octets: mediane(octets[c]) },
      ]),
    );
  },

  async fichePresente(id: string): Promise<boolean> {
    const base = (window as unknown as { __base: BaseLocale }).__base;
    return (await base.tableModule('voyages_projets').get(id)) !== undefined;
  },

  async arreterPartage() {
    const controle = (window as unknown as { __controle: ControlePartage }).__controle;
    await controle.basculer();
    controle.arreter();
  },
};

export type MesuresTirage = typeof mesures;
(window as unknown as { __mesures: MesuresTirage }).__mesures = mesures;
document.getElementById('root')!.textContent = 'Mesures prêtes';
