// Delivery of the files the front end builds in memory: through the desktop
// host into the user's Documents folder, or as a browser download.
import { hotePresent, invoquerHote, texteErreur } from '../hote';
import { IDENTITE_PRODUIT } from '../identite';
import { base64DepuisOctets, octetsDepuisBase64 } from './base64';
import type { ResultatOperation } from '../resultat';

export interface ResultatEnregistrement {
  ok: boolean;
  /** The host's full path, or the file name of a browser download. */
  chemin?: string;
  message: string;
}

/** Delay before a download's object URL is released. */
const DELAI_LIBERATION_URL_MS = 1_500;

/** The product name without accents or other characters than letters, digits, space, "_" and "-". */
export function nomDossierApplication(nomProduit: string = IDENTITE_PRODUIT.nom): string {
  const nom = nomProduit
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/[^A-Za-z0-9 _-]/g, '')
    .trim();
  return nom === '' ? 'ZEPHAL' : nom;
}

function telecharger(nomFichier: string, blob: Blob): void {
  const url = URL.createObjectURL(blob);
  const lien = document.createElement('a');
  lien.href = url;
  lien.download = nomFichier;
  lien.rel = 'noopener';
  lien.style.display = 'none';
  document.body.appendChild(lien);
  try {
    lien.click();
  } finally {
    lien.remove();
    setTimeout(() => URL.revokeObjectURL(url), DELAI_LIBERATION_URL_MS);
  }
}

/**
 * Saves a file: with the host into "Documents/ZEPHAL Trelmo Pro" (opened at once when asked),
 * otherwise as a download. A failing host save is reported and never falls back to a download.
 */
/** "Échec d'enregistrement Windows" where the host runs on Windows, without the system's name elsewhere. */
export function prefixeEchecEnregistrement(): string {
  const systeme = typeof navigator === 'undefined' ? '' : navigator.userAgent;
  return /Windows/.test(systeme) ? "Échec d'enregistrement Windows" : "Échec d'enregistrement";
}

export async function enregistrerFichier(
  nomFichier: string,
  typeMime: string,
  contenuBase64: string,
  ouvrirApres = false,
): Promise<ResultatEnregistrement> {
  if (hotePresent()) {
    const r = await invoquerHote('enregistrer_fichier_local', {
      dossierApp: nomDossierApplication(),
      nomFichier,
      contenuBase64,
      ouvrirApres,
    });
    return r.ok
      ? { ok: true, chemin: r.valeur, message: `Fichier enregistré dans : ${r.valeur}` }
      : { ok: false, message: `${prefixeEchecEnregistrement()} : ${r.erreur}` };
  }
  return telechargerEnResultat(
    nomFichier,
    () => new Blob([octetsDepuisBase64(contenuBase64) as BlobPart], { type: typeMime }),
  );
}

function telechargerEnResultat(nomFichier: string, blob: () => Blob): ResultatEnregistrement {
  try {
    telecharger(nomFichier, blob());
    return { ok: true, chemin: nomFichier, message: `Fichier « ${nomFichier} » téléchargé.` };
  } catch (erreur) {
    return { ok: false, message: `Échec du téléchargement : ${texteErreur(erreur)}` };
  }
}

/**
 * The same save from bytes or a Blob: a browser download takes them as they are, without
 * the round trip through Base64 text (a large backup would freeze the window);
 * the host's command takes Base64.
 */
export async function enregistrerOctets(
  nomFichier: string,
  typeMime: string,
  contenu: Uint8Array | Blob,
  ouvrirApres = false,
): Promise<ResultatEnregistrement> {
  if (hotePresent())
    return enregistrerFichier(nomFichier, typeMime, base64DepuisOctets(await octetsDe(contenu)), ouvrirApres);
  return telechargerEnResultat(nomFichier, () =>
    contenu instanceof Uint8Array ? new Blob([contenu as BlobPart], { type: typeMime }) : contenu,
  );
}

export async function octetsDe(contenu: Uint8Array | Blob): Promise<Uint8Array> {
  return contenu instanceof Uint8Array ? contenu : new Uint8Array(await contenu.arrayBuffer());
}

/** Saves the file without opening it, ready to be sent. */
export async function partagerFichier(
  nomFichier: string,
  typeMime: string,
  contenuBase64: string,
  _titre?: string,
): Promise<ResultatOperation> {
  const r = await enregistrerFichier(nomFichier, typeMime, contenuBase64, false);
  return r.ok
    ? { ok: true, message: `Fichier prêt à partager : ${r.chemin ?? nomFichier}` }
    : { ok: false, message: r.message };
}
