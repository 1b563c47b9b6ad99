// The A4 preview opened from the module screen, wired to its document operations.
import type { DefinitionModule } from '../modules/types';
import { ApercuA4 } from './ApercuA4';
import type { DocumentsModule } from './useDocumentsModule';

export function ApercuModule({ documents, module, message }: { documents: DocumentsModule; module: DefinitionModule; message?: string }) {
  const requete = documents.requeteApercu;
  const sujet = documents.apercu;
  if (!requete || !sujet) return null;
  const orientation = requete.orientation ?? 'portrait';
  return (
    <ApercuA4
      requete={requete}
      nomFichierPartage={`${module.id}-${orientation}.pdf`}
      dernierMessage={message}
      surOrientation={documents.changerOrientationApercu}
      surImprimer={() => documents.imprimer(requete)}
      surEnregistrerPdf={() => documents.exporter(requete)}
      surExterne={() => documents.exporter(requete, true)}
      surPartagerFiche={sujet.genre === 'fiche' ? () => documents.partagerWhatsApp(sujet.fiche) : undefined}
      surFermer={documents.fermerApercu}
    />
  );
}
