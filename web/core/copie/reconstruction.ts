// Rebuilds the web view's database from the durable copy (a wiped profile, the
// other window's first start, a reinstall), store by store in small transactions
// so that the window keeps drawing.
import type { BaseLocale } from '../db/base-locale';
import { MAGASINS_DONNEES } from '../db/schema';
import { invoquerHote } from '../hote';
import { verifierJournal } from '../journal/journal';
import { lireMagasinCopie, repartirApres } from './emetteur';
import { sansEnvoi } from './envois';

export const TAILLE_TRANCHE = 2000;

export interface ResultatReconstruction {
  enregistrements: number;
  journalIntegre: boolean;
}

/** The copy's accounts, to check the owner's PIN before anything is rebuilt. */
export function lireComptesCopie(invoquer: typeof invoquerHote = invoquerHote) {
  return lireMagasinCopie('comptes', invoquer);
}

export async function reconstruireDepuisCopie(
  base: BaseLocale,
  revisionCopie: number,
  invoquer: typeof invoquerHote = invoquerHote,
  surProgres: (faits: number) => void = () => {},
): Promise<ResultatReconstruction> {
  let faits = 0;
  for (const magasin of MAGASINS_DONNEES) {
    const valeurs = await lireMagasinCopie(magasin, invoquer);
    for (let debut = 0; debut < valeurs.length; debut += TAILLE_TRANCHE) {
      const tranche = valeurs.slice(debut, debut + TAILLE_TRANCHE);
      await sansEnvoi(() => base.table(magasin).bulkPut(tranche));
      faits += tranche.length;
      surProgres(faits);
      // Lets the window draw between slices.
      await new Promise((fin) => setTimeout(fin, 0));
    }
  }
  // This database now holds the copy up to its revision: its own writes follow.
  await repartirApres(base, revisionCopie);
  const verification = await verifierJournal(base);
  return { enregistrements: faits, journalIntegre: verification.intact };
}
