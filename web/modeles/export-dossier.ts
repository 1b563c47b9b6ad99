// Renders a "Dossier consulaire" in the documents' PDF worker and hands it to the file delivery.
import type { ResultatOperation } from '../core/resultat';
import { enregistrerFichier } from '../core/services/livraison';
import { preparerImagesPdf } from '../documents/images-pdf';
import { genererDemandePdf } from '../documents/pdf-client';
import { MIME_PDF, messageErreurExport } from '../documents/pdf-export';
import { nomFichierDossier, type DossierConsulaire } from './dossier-consulaire';
import { GENRE_DOSSIER } from './dossier-consulaire-pdf';

export async function exporterDossierConsulaire(
  dossier: DossierConsulaire,
  ouvrirApres = false,
): Promise<ResultatOperation> {
  try {
    const donnees: DossierConsulaire = { ...dossier, structure: await preparerImagesPdf(dossier.structure) };
    const base64 = await genererDemandePdf({ genre: GENRE_DOSSIER, donnees });
    const r = await enregistrerFichier(nomFichierDossier(dossier), MIME_PDF, base64, ouvrirApres);
    return { ok: r.ok, message: r.message || 'Dossier consulaire PDF généré.' };
  } catch (erreur) {
    return { ok: false, message: messageErreurExport(erreur) };
  }
}
