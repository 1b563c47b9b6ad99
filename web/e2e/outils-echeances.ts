/**
 * Helpers of the deadline suites and benchmark: dates counted from the page's own today, and trips
 * with records in the four other modules written straight into the database.
 */
import type { Page } from 'playwright-core';

/** "JJ/MM/AAAA" of today plus `jours` on the page's calendar (its time zone, not Node's). */
export function dansJours(page: Page, jours: number): Promise<string> {
  return page.evaluate((n) => {
    const d = new Date();
    d.setDate(d.getDate() + n);
    return `${String(d.getDate()).padStart(2, '0')}/${String(d.getMonth() + 1).padStart(2, '0')}/${d.getFullYear()}`;
  }, jours);
}

/**
 * Writes `voyages` trips in preparation and, for each module 2 to 5, `parModule` records spread over
 * those trips with deadlines from 10 days ago to 50 days ahead, then reloads the page.
 */
export async function semerVoyages(page: Page, voyages: number, parModule: number): Promise<void> {
  await page.evaluate(
    ({ voyages, parModule }) => {
      const date = (jours: number) => {
        const d = new Date();
        d.setDate(d.getDate() + jours);
        return `${String(d.getDate()).padStart(2, '0')}/${String(d.getMonth() + 1).padStart(2, '0')}/${d.getFullYear()}`;
      };
      const systeme = (prefixe: string, i: number) => ({
        id: `${prefixe}-${i}`,
        op_uuid: `op-${prefixe}-${i}`,
        version_enregistrement: 1,
        cree_le: new Date().toISOString(),
        modifie_le: new Date().toISOString(),
        est_exemple: false,
        est_formation: false,
      });
      const VILLES = ['Paris, France', 'Montréal, Canada', 'Dubaï, Émirats', 'Casablanca, Maroc', 'Istanbul, Turquie'];
      const code = (i: number) => `VOY-${String(i % voyages).padStart(4, '0')}`;
      const tables: Record<string, Record<string, unknown>[]> = {
        voyages_projets: Array.from({ length: voyages }, (_, i) => ({
          ...systeme('v', i),
          code_voyage: code(i),
          destination: VILLES[i % VILLES.length],
          motif_voyage: 'Tourisme / Vacances',
          voyageur_nom: `Famille ${i + 1}`,
          date_depart: date(12 + ((i * 9) % 60)),
          date_retour: date(30 + ((i * 9) % 60)),
          nb_voyageurs: (i % 4) + 1,
          montant_attendu: 2_000_000 + i * 1000,
          montant_verse: 600_000 + ((i * 137_000) % 1_400_000),
          statut: 'En préparation',
        })),
        dossiers_visa: Array.from({ length: parModule }, (_, i) => ({
          ...systeme('p', i),
          reference_piece: `CAI-${i}`,
          code_voyage: code(i),
          type_piece: i % 3 === 0 ? 'Passeport biométrique' : 'Formulaire visa / TLS / VFS',
          organisme: 'Consulat général',
          date_rdv: date((i % 60) - 10),
          date_validite: date(200 + (i % 300)),
          statut: ['Validé', 'RDV confirmé', 'En cours', 'À réunir'][i % 4],
        })),
        vols_hebergements: Array.from({ length: parModule }, (_, i) => ({
          ...systeme('r', i),
          reference_resa: `VOL-${i}`,
          code_voyage: code(i),
          type_service: i % 2 ? 'Hôtel / Appartement' : "Billet d'avion A/R",
          compagnie_hotel: i % 2 ? 'Hôtel du Centre' : 'Air Côte',
          statut: ['Confirmé', 'Option bloquée', 'En attente visa'][i % 3],
        })),
        sante_bagages: Array.from({ length: parModule }, (_, i) => ({
          ...systeme('s', i),
          reference_prep: `SAN-${i}`,
          code_voyage: code(i),
          date_echeance: date((i % 60) - 10),
          categorie_prep: 'Vaccin / Carnet OMS',
          designation: `Vaccin n° ${i}`,
          statut: ['Fait / Dans valise', 'Programmé', 'À faire', 'Obligatoire'][i % 4],
        })),
        budget_voyage: Array.from({ length: parModule }, (_, i) => ({
          ...systeme('b', i),
          reference_mvt: `BUD-${i}`,
          code_voyage: code(i),
          type_mouvement: i % 2 ? 'Entrée' : 'Sortie',
          designation: `Dépense ${i}`,
          date_mvt: date((i % 40) - 5),
          montant_mvt: 10_000 + i,
          statut: ['Payé', 'Prévu'][i % 2 === 0 ? (i / 2) % 2 : 0],
        })),
      };
      return new Promise<void>((resolve, reject) => {
        const ouverture = indexedDB.open('zephal_com_zephal_trelmo');
        ouverture.onerror = () => reject(ouverture.error);
        ouverture.onsuccess = () => {
          const base = ouverture.result;
          const transaction = base.transaction(Object.keys(tables), 'readwrite');
          for (const [nom, lignes] of Object.entries(tables)) {
            const store = transaction.objectStore(nom);
            for (const ligne of lignes) store.put(ligne);
          }
          transaction.oncomplete = () => {
            base.close();
            resolve();
          };
          transaction.onerror = () => reject(transaction.error);
        };
      });
    },
    { voyages, parModule },
  );
  await page.reload();
}
