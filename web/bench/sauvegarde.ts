// Timings of the encrypted backup in the browser: export and restore of a
// database of many records with a large logo, phase by phase, beside the bare
// key derivation measured in the same run; and how long the interface thread
// stays blocked (the longest gap of a 10 ms heartbeat) during each.
import { BaseLocale, type Fiche } from '../core/db';
import { nouvelUuid } from '../core/crypto/aleatoire';
import { structureEnUsage } from '../core/parametres/structure';
import { chiffrerSauvegarde, dechiffrerSauvegarde } from '../data/sauvegarde/chiffrement';
import { exporterSauvegarde } from '../data/sauvegarde/exportation';
import {
  lireTablesSauvegarde,
  exporterSauvegardeLocale,
  restaurerSauvegardeLocale,
} from '../data/sauvegarde/sauvegarde-locale';
import { base64DepuisOctets } from '../core/services/base64';
import { enregistrerFichier, enregistrerOctets, octetsDe } from '../core/services/livraison';
import { calculerChamps } from '../core/catalogue/champs';
import { CATALOGUE_MODULES } from '../core/catalogue';
import { avecVeille } from './veille';
import { ecrireCinqAns } from './cinq-ans-page';

const PHRASE = 'mesure de sauvegarde';
const NOM_BASE = 'mesure-sauvegarde';

function fiches(nombre: number): Map<string, Fiche[]> {
  const parTable = new Map<string, Fiche[]>(CATALOGUE_MODULES.map((m) => [m.table, []]));
  const maintenant = new Date().toISOString();
  for (let i = 0; i < nombre; i++) {
    const m = CATALOGUE_MODULES[i % CATALOGUE_MODULES.length];
    const exemple = calculerChamps(m, { ...m.exemples[i % m.exemples.length] });
    parTable.get(m.table)!.push({
      ...exemple,
      id: nouvelUuid(),
      op_uuid: nouvelUuid(),
      cree_le: maintenant,
      modifie_le: maintenant,
      version_enregistrement: 1,
      est_exemple: false,
      est_formation: false,
    });
  }
  return parTable;
}

/** A data URL of `octets` random bytes, as a large imported logo would be stored. */
function logo(octets: number): string {
  const brut = new Uint8Array(octets);
  // getRandomValues fills at most 64 KiB at a time.
  for (let debut = 0; debut < octets; debut += 65_536)
    crypto.getRandomValues(brut.subarray(debut, Math.min(octets, debut + 65_536)));
  return `data:image/png;base64,${base64DepuisOctets(brut)}`;
}

const mesures = {
  /** `cinqAns`: the five-year data set served by the benchmark instead of `nombre` records, without the old in-thread export. */
  async sauvegarde(nombre: number, octetsLogo: number, cinqAns = false) {
    await BaseLocale.delete(NOM_BASE);
    const base = new BaseLocale({ nom: NOM_BASE });
    await base.open();
    if (cinqAns)
      await ecrireCinqAns(
        base,
        CATALOGUE_MODULES.map((m) => m.table),
      );
    else for (const [table, lignes] of fiches(nombre)) await base.tableModule(table).bulkPut(lignes);
    const structure = { ...structureEnUsage(undefined), afficherLogo: true, logoDataUrl: logo(octetsLogo) };

    // Reference: the key derivation alone (600,000 iterations) on an empty payload.
    const derivation = await avecVeille(() => chiffrerSauvegarde({}, PHRASE));

    // Before: the whole export on the interface thread (read, encrypt, text, Base64, then the
    // download decoding the Base64 again), as the dialog ran it.
    const avant = await avecVeille(async () => {
      if (cinqAns) return;
      const tables = await lireTablesSauvegarde(base);
      const r = await exporterSauvegarde({ phrase: PHRASE, structure, tables });
      if (!r.ok) throw new Error(r.message);
      return enregistrerFichier(r.nomFichier, 'application/json', base64DepuisOctets(r.octets), false);
    });

    // The whole export as the dialog runs it (the browser download included).
    let fichierExporte: Uint8Array | Blob = new Uint8Array(0);
    let enregistrement = 0;
    const exportation = await avecVeille(() =>
      exporterSauvegardeLocale(PHRASE, structure, {
        base,
        enregistrerOctets: (nom, mime, contenu, ouvrir) => {
          fichierExporte = contenu;
          const debut = performance.now();
          return enregistrerOctets(nom, mime, contenu, ouvrir).finally(
            () => (enregistrement = performance.now() - debut),
          );
        },
      }),
    );

    const texte = new TextDecoder().decode(await octetsDe(fichierExporte));

    // The export's phases, once more, separately.
    const t0 = performance.now();
    const tables = await lireTablesSauvegarde(base);
    const t1 = performance.now();
    const prepare = await exporterSauvegarde({ phrase: PHRASE, structure, tables });
    const t2 = performance.now();
    // Five years make a file of hundreds of MB: its Base64 text would pass the engine's longest string.
    if (prepare.ok && !cinqAns) base64DepuisOctets(prepare.octets);
    const t3 = performance.now();

    // The restore's phases without the database: parsing and decryption.
    const t4 = performance.now();
    const fichier: unknown = JSON.parse(texte);
    const t5 = performance.now();
    await dechiffrerSauvegarde(fichier, PHRASE);
    const t6 = performance.now();

    // Restore into a database that changed since: one table emptied.
    await base.tableModule(CATALOGUE_MODULES[0].table).clear();
    const restauration = await avecVeille(() => restaurerSauvegardeLocale(texte, PHRASE, 'proprietaire', base));
    const compte = (await Promise.all(base.tablesModules().map((t) => t.count()))).reduce((a, b) => a + b, 0);

    base.close();
    await BaseLocale.delete(NOM_BASE);
    return {
      fichierOctets: new TextEncoder().encode(texte).length,
      derivation: { duree: derivation.duree, blocageMax: derivation.blocageMax },
      avant: { duree: avant.duree, blocageMax: avant.blocageMax },
      exportation: {
        duree: exportation.duree,
        blocageMax: exportation.blocageMax,
        message: exportation.resultat.message,
      },
      phases: {
        enregistrement,
        lecture: t1 - t0,
        chiffrementEtTexte: t2 - t1,
        base64: t3 - t2,
        analyse: t5 - t4,
        dechiffrement: t6 - t5,
      },
      base64Natif: typeof (new Uint8Array(0) as { toBase64?: unknown }).toBase64 === 'function',
      restauration: {
        duree: restauration.duree,
        blocageMax: restauration.blocageMax,
        ok: restauration.resultat.ok,
        lignes: restauration.resultat.ok ? restauration.resultat.lignesRestaurees : 0,
      },
      compte,
    };
  },
};

export type MesuresSauvegarde = typeof mesures;
(window as unknown as { __mesures: MesuresSauvegarde }).__mesures = mesures;
document.getElementById('root')!.textContent = 'Mesures prêtes';
