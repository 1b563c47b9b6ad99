// Renders a title's PDF in the documents' PDF worker and saves it through the
// file delivery, without opening it.
import { enregistrerFichier } from '../core/services/livraison';
import { genererDemandePdf } from '../documents/pdf-client';
import { MIME_PDF, messageErreurExport } from '../documents/pdf-export';
import { GENRE_TITRE, type DonneesTitrePdf, type ImagesTitre } from './titre-pdf';
import { chargerImagesEditeur } from './images-editeur';
import { nomFichierTitre, type Titre } from './titre';
import type { ResultatOperation } from '../core/resultat';

export const MESSAGE_TITRE_GENERE = 'Titre PDF généré.';

/** The PDF of a title (certificate or diploma), rendered by the documents' worker. */
export function genererTitreBase64(titre: Titre, images: ImagesTitre): Promise<string> {
  const donnees: DonneesTitrePdf = { titre, images };
  return genererDemandePdf({ genre: GENRE_TITRE, donnees });
}

/** The save's message ("Titre PDF généré." when it has none), or the error of a failed rendering. */
export async function telechargerTitre(titre: Titre): Promise<ResultatOperation> {
  try {
    const base64 = await genererTitreBase64(titre, await chargerImagesEditeur());
    const r = await enregistrerFichier(nomFichierTitre(titre), MIME_PDF, base64, false);
    return { ok: r.ok, message: r.message || MESSAGE_TITRE_GENERE };
  } catch (erreur) {
    return { ok: false, message: messageErreurExport(erreur) };
  }
}
