// The A4 preview opened from the module screen, wired to its document operations.
import { useEffect } from 'react';
import { EVT_RETOUR_MODULE } from '../core/ecran/evenements';
import type { DefinitionModule } from '../core/catalogue/types';
import { ApercuA4 } from './ApercuA4';
import type { DocumentsModule } from './useDocumentsModule';

export function ApercuModule({
  documents,
  module,
  message,
}: {
  documents: DocumentsModule;
  module: DefinitionModule;
  message?: string;
}) {
  const requete = documents.requeteApercu;
  const sujet = documents.apercu;
  const fermer = documents.fermerApercu;
  const ouvert = requete !== null;

  // The preview is the module screen's innermost layer: the back command closes it first. Capture
  // listeners at the window run before the screen's own.
  useEffect(() => {
    if (!ouvert) return;
    const surRetour = (evenement: Event) => {
      evenement.preventDefault();
      evenement.stopImmediatePropagation();
      fermer();
    };
    window.addEventListener(EVT_RETOUR_MODULE, surRetour, { capture: true });
    return () => window.removeEventListener(EVT_RETOUR_MODULE, surRetour, { capture: true });
  }, [ouvert, fermer]);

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
      surFermer={fermer}
    />
  );
}
