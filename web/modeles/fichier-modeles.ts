// The templates file an office shares with another: a small JSON document. Reading it is all or
// nothing: one malformed template refuses the whole file with a French reason, and nothing is written.
import { IDENTITE_PRODUIT } from '../core/identite';
import { LIMITES_MODELE, lireModele, type Lecture, type ModelePreparation } from './modele';

export const FORMAT_FICHIER_MODELES = 'zephal-modeles-preparation';
/** A templates file is a few KiB; anything far larger is not one. */
export const TAILLE_MAX_FICHIER_MODELES = 1024 * 1024;

export const PREFIXE_ERREUR_FICHIER = 'Fichier de modèles invalide';

export type ModeleImporte = Omit<ModelePreparation, 'version_enregistrement' | 'modifie_le' | 'est_depart'>;

const refus = (raison: string): { ok: false; erreur: string } => ({
  ok: false,
  erreur: `${PREFIXE_ERREUR_FICHIER} : ${raison} Rien n'a été importé.`,
});

export function texteFichierModeles(modeles: readonly ModelePreparation[], maintenant: Date = new Date()): string {
  return JSON.stringify(
    {
      format: FORMAT_FICHIER_MODELES,
      version: 1,
      application: IDENTITE_PRODUIT.identifiantPaquet,
      exporte_le: maintenant.toISOString(),
      modeles: modeles.map(({ id, nom, description, pieces, preparatifs }) => ({
        id,
        nom,
        description,
        pieces,
        preparatifs,
      })),
    },
    null,
    2,
  );
}

export const nomFichierModeles = (ms: number) => `modeles-preparation-${ms}.json`;

export function lireFichierModeles(texte: string): Lecture<ModeleImporte[]> {
  if (texte.length > TAILLE_MAX_FICHIER_MODELES) return refus('le fichier dépasse 1 Mio.');
  let document: unknown;
  try {
    document = JSON.parse(texte);
  } catch {
    return refus("ce n'est pas un fichier JSON.");
  }
  if (typeof document !== 'object' || document === null || Array.isArray(document))
    return refus("ce n'est pas un fichier de modèles.");
  const d = document as Record<string, unknown>;
  if (d.format !== FORMAT_FICHIER_MODELES) return refus("ce n'est pas un fichier de modèles de préparation.");
  if (d.version !== 1) return refus('version de fichier non prise en charge.');
  if (!Array.isArray(d.modeles) || d.modeles.length === 0) return refus('il ne contient aucun modèle.');
  if (d.modeles.length > LIMITES_MODELE.modelesParFichier)
    return refus(`plus de ${LIMITES_MODELE.modelesParFichier} modèles.`);
  const modeles: ModeleImporte[] = [];
  for (const brut of d.modeles) {
    const r = lireModele(brut);
    if (!r.ok) return refus(r.erreur);
    const { nom, description, pieces, preparatifs } = r.valeur;
    modeles.push({ id: r.valeur.id ?? '', nom, description, pieces, preparatifs });
  }
  return { ok: true, valeur: modeles };
}
