// The module screen's document operations: orientations of the visit, PDF
// exports, blank form, printing, the A4 preview, CSV files and the WhatsApp
// summary. Each operation ends with a message for the screen's message area.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { Structure } from '../core/parametres/structure';
import type { DefinitionModule, ValeursFiche } from '../core/catalogue/types';
import { base64DepuisTexte } from '../core/services/base64';
import { MIME_CSV, construireCsv, decoderFichierCsv, nomFichierCsv } from './csv';
import { MESSAGES_IMPORT_CSV, importerCsv, type FicheExistante } from './csv-import';
import { paysParCode } from '../core/parametres/pays';
import type { DispositionTableau } from './disposition-tableau';
import { imprimerPage } from '../core/services/impression';
import { enregistrerFichier } from '../core/services/livraison';
import { definirOrientation, lireOrientation, type Orientation } from './orientation';
import { construirePageImprimable } from './page-imprimable';
import {
  MESSAGE_ECHEC_FICHE_VIERGE,
  exporterFicheVierge,
  exporterPdf,
  messageAvecOrientation,
  messageErreurExport,
  messageErreurImpression,
} from './pdf-export';
import { prechaufferMoteurPdf } from './pdf-client';
import { nomFichierPdf, requeteFiche, requeteListe, type RequeteDocument } from './requete-document';
import { ouvrirWhatsApp } from '../core/services/whatsapp';
import { MESSAGE_RECAPITULATIF_ENVOYE, recapitulatifWhatsApp } from './recapitulatif-whatsapp';

export interface ParametresDocuments {
  module: DefinitionModule;
  structure: Structure;
  /** The module's table layout (alignment toolbar). */
  disposition: DispositionTableau;
  peutEcrire: boolean;
  afficherMessage(message: string): void;
  /** The module screen's save path for one new record; true when it was accepted. */
  /** Saves one imported record; `versionBase` is the stored version when it updates one. */
  enregistrer(valeurs: ValeursFiche, versionBase?: number): Promise<boolean>;
  /** The module's stored records, by which a re-imported line finds the record it updates. */
  fichesExistantes?(): readonly FicheExistante[];
  /** After an import: reload the list and tell the application that data changed. */
  apresImport(): unknown;
}

/** What the preview shows: the records it was opened with, rebuilt in the current orientation. */
export type SujetApercu = { genre: 'liste'; fiches: readonly ValeursFiche[] } | { genre: 'fiche'; fiche: ValeursFiche };

export function useDocumentsModule(p: ParametresDocuments) {
  const { module } = p;
  const [orientationListe, setOrientationListe] = useState<Orientation>(() => lireOrientation('liste'));
  const [orientationFiche, setOrientationFiche] = useState<Orientation>(() => lireOrientation('fiche'));
  const listeChangee = useRef(false);
  const [apercu, setApercu] = useState<SujetApercu | null>(null);

  // The list and the record view export PDFs: the engine warms up once the screen is idle.
  useEffect(() => prechaufferMoteurPdf(), []);

  // Each visit of a module starts from the stored preferences.
  useEffect(() => {
    setOrientationListe(lireOrientation('liste'));
    setOrientationFiche(lireOrientation('fiche'));
    listeChangee.current = false;
    setApercu(null);
  }, [module.id]);

  const props = useRef(p);
  props.current = p;
  const message = useCallback((texte: string) => props.current.afficherMessage(texte), []);

  const changerOrientationListe = useCallback((orientation: Orientation) => {
    definirOrientation('liste', orientation);
    listeChangee.current = true;
    setOrientationListe(orientation);
  }, []);
  const changerOrientationFiche = useCallback((orientation: Orientation) => {
    definirOrientation('fiche', orientation);
    setOrientationFiche(orientation);
  }, []);

  const requeteDeFiche = useCallback(
    (fiche: ValeursFiche, orientation = orientationFiche) =>
      requeteFiche(module, fiche, props.current.structure, orientation),
    [module, orientationFiche],
  );
  const requeteDeListe = useCallback(
    (fiches: readonly ValeursFiche[], titre: string, orientation = orientationListe) =>
      requeteListe(module, fiches, props.current.structure, orientation, props.current.disposition, titre),
    [module, orientationListe],
  );

  const exporter = useCallback(
    async (requete: RequeteDocument, ouvrirApres = false) => {
      const orientation = requete.orientation ?? 'portrait';
      try {
        const r = await exporterPdf(requete, nomFichierPdf(module.id, requete), ouvrirApres);
        message(messageAvecOrientation(r.message, orientation));
      } catch (erreur) {
        message(messageErreurExport(erreur));
      }
    },
    [message, module.id],
  );

  const imprimer = useCallback(
    async (requete: RequeteDocument) => {
      try {
        const r = await imprimerPage(construirePageImprimable(requete));
        message(messageAvecOrientation(r.message, requete.orientation ?? 'portrait'));
      } catch (erreur) {
        message(messageErreurImpression(erreur));
      }
    },
    [message],
  );

  /** The blank form follows the list orientation once the user changed it during this visit. */
  const ficheVierge = useCallback(async () => {
    const orientation = listeChangee.current ? orientationListe : lireOrientation('vierge');
    try {
      const r = await exporterFicheVierge(module, props.current.structure, orientation);
      message(messageAvecOrientation(r.message, orientation));
    } catch {
      message(MESSAGE_ECHEC_FICHE_VIERGE);
    }
  }, [message, module, orientationListe]);

  const exporterCsv = useCallback(
    async (fiches: readonly ValeursFiche[]) => {
      if (fiches.length === 0) return;
      const r = await enregistrerFichier(
        nomFichierCsv(module.id),
        MIME_CSV,
        base64DepuisTexte(construireCsv(module, fiches)),
        false,
      );
      message(r.ok ? `${fiches.length} ligne(s) CSV exportée(s). ${r.message}` : r.message);
    },
    [message, module],
  );

  const importerFichierCsv = useCallback(
    async (fichier: File) => {
      let texte: string;
      try {
        texte = decoderFichierCsv(new Uint8Array(await fichier.arrayBuffer()));
      } catch {
        message(MESSAGES_IMPORT_CSV.illisible);
        return;
      }
      const r = await importerCsv(
        module,
        texte,
        (valeurs, versionBase) => props.current.enregistrer(valeurs, versionBase),
        {
          peutEcrire: props.current.peutEcrire,
          existantes: props.current.fichesExistantes?.(),
          deviseOrganisation: paysParCode(props.current.structure.paysCode).devise,
        },
      );
      if (r.importees > 0) {
        try {
          await props.current.apresImport();
        } catch {
          // The list reloads at the next visit.
        }
      }
      message(r.message);
    },
    [message, module],
  );

  // The file chooser lives outside the tools, which close on phones as soon as a button is pressed.
  const choixFichier = useRef<HTMLInputElement | null>(null);
  const importer = useRef(importerFichierCsv);
  importer.current = importerFichierCsv;
  useEffect(() => () => choixFichier.current?.remove(), []);
  const choisirFichierCsv = useCallback(() => {
    let entree = choixFichier.current;
    if (!entree) {
      entree = document.createElement('input');
      entree.type = 'file';
      entree.accept = '.csv,text/csv';
      entree.hidden = true;
      entree.dataset.testid = `csv-import-fichier-${module.id}`;
      entree.addEventListener('change', () => {
        const fichier = entree?.files?.[0];
        // Cleared at once, so that the same file can be chosen again.
        if (entree) entree.value = '';
        if (fichier) void importer.current(fichier);
      });
      document.body.appendChild(entree);
      choixFichier.current = entree;
    }
    entree.click();
  }, [module.id]);

  const partagerWhatsApp = useCallback(
    (fiche: ValeursFiche) => {
      const structure = props.current.structure;
      // The organisation's default number when it set one; otherwise the user picks the contact in WhatsApp.
      void ouvrirWhatsApp(recapitulatifWhatsApp(module, structure, fiche), structure.numeroWhatsAppDefaut).then((r) =>
        message(r.ok ? MESSAGE_RECAPITULATIF_ENVOYE : r.message),
      );
    },
    [message, module],
  );

  const fermerApercu = useCallback(() => setApercu(null), []);

  const requeteApercu = useMemo(() => {
    if (!apercu) return null;
    return apercu.genre === 'fiche'
      ? requeteDeFiche(apercu.fiche)
      : requeteDeListe(apercu.fiches, `État — ${module.nom}`);
    // The structure and layout are read when the preview opens or its orientation changes.
  }, [apercu, requeteDeFiche, requeteDeListe, module.nom]);

  return {
    orientationListe,
    orientationFiche,
    changerOrientationListe,
    changerOrientationFiche,
    /** "Exporter PDF" of the record view. */
    exporterFichePdf: (fiche: ValeursFiche) => exporter(requeteDeFiche(fiche)),
    /** "Exporter PDF sélection": the selected records that are visible, in list order. */
    exporterSelectionPdf: (fiches: readonly ValeursFiche[]) =>
      exporter(requeteDeListe(fiches, `${module.nom} — Sélection`)),
    /** "Imprimer" of the record view and "Imprimer A4" of a row. */
    imprimerFiche: (fiche: ValeursFiche) => imprimer(requeteDeFiche(fiche)),
    ficheVierge,
    exporterCsv,
    importerFichierCsv,
    choisirFichierCsv,
    partagerWhatsApp,
    apercu,
    requeteApercu,
    // The preview shows the messages of its own buttons, not an earlier export's.
    ouvrirApercuListe: (fiches: readonly ValeursFiche[]) => {
      message('');
      setApercu({ genre: 'liste', fiches });
    },
    ouvrirApercuFiche: (fiche: ValeursFiche) => {
      message('');
      setApercu({ genre: 'fiche', fiche });
    },
    fermerApercu,
    /** The preview's orientation is the preference of its kind; the request is rebuilt from it. */
    changerOrientationApercu: (orientation: Orientation) =>
      apercu?.genre === 'fiche' ? changerOrientationFiche(orientation) : changerOrientationListe(orientation),
    exporter,
    imprimer,
  };
}

export type DocumentsModule = ReturnType<typeof useDocumentsModule>;
