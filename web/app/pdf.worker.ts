// The PDF worker's entry: the module documents, the training titles and the
// consular files, one engine for all. Composed here, above the features that define them.
import { enregistrerGenrePdf } from '../documents/demande-pdf';
import { servirDemandesPdf } from '../documents/pdf-worker-corps';
import { constructeurTitre, GENRE_TITRE } from '../training/titre-pdf';
import { constructeurDossier, GENRE_DOSSIER } from '../modeles/dossier-consulaire-pdf';

enregistrerGenrePdf(GENRE_TITRE, constructeurTitre);
enregistrerGenrePdf(GENRE_DOSSIER, constructeurDossier);
servirDemandesPdf(self as unknown as Parameters<typeof servirDemandesPdf>[0]);
