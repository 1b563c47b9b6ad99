// Renders a title's PDF in the documents' PDF worker and saves it through the
// file delivery, without opening it.
import { enregistrerFichier } from '../documents/livraison';
import { genererTitreBase64, MIME_PDF, messageErreurExport } from '../documents/pdf-export';
import { chargerImagesEditeur } from './images-editeur';
import { nomFichierTitre, type Titre } from './titre';

export const MESSAGE_TITRE_GENERE = 'Titre PDF généré.';

/** The save's message ("Titre PDF généré." when it has none), or the error of a failed rendering. */
export async function telechargerTitre(titre: Titre): Promise<{ ok: boolean; message: string }> {
  try {
    const base64 = await genererTitreBase64(titre, await chargerImagesEditeur());
    const r = await enregistrerFichier(nomFichierTitre(titre), MIME_PDF, base64, false);
    return { ok: r.ok, message: r.message || MESSAGE_TITRE_GENERE };
  } catch (erreur) {
    return { ok: false, message: messageErreurExport(erreur) };
  }
}
