// The A4 preview: a modal viewer that draws the document on a white A4 sheet,
// fits it to the window, pages through long lists, switches the orientation,
// and offers print, PDF, share and opening in an external PDF application.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useFocusDialogue } from '../core/ui/focus-dialogue';
import { FeuilleApercu } from './FeuilleApercu';
import { SelecteurOrientation } from './SelecteurOrientation';
import {
  FEUILLE_A4_PX,
  bornerPage,
  lignesDeLaPage,
  nombrePages,
  pourcentageZoom,
  zoomAjuste,
  zoomMoins,
  zoomPlus,
  type ModeZoom,
} from './apercu-calculs';
import { partagerFichier } from '../core/services/livraison';
import { nomOrientation, type Orientation } from './orientation';
import { genererPdfBase64 } from './pdf-client';
import { MIME_PDF } from './pdf-export';
import type { RequeteDocument } from './requete-document';

export interface ProprietesApercu {
  requete: RequeteDocument;
  /** "{module id}-{orientation}.pdf": the name of a shared list document. */
  nomFichierPartage: string;
  /** The module screen's last message, shown when no button is running. */
  dernierMessage?: string;
  /** Stores the preference of the document kind; the caller rebuilds the request. */
  surOrientation(orientation: Orientation): void;
  surImprimer(): Promise<unknown>;
  surEnregistrerPdf(): Promise<unknown>;
  surExterne(): Promise<unknown>;
  /** A single record is shared as a WhatsApp summary. */
  surPartagerFiche?(): unknown;
  surFermer(): void;
}

export function ApercuA4(p: ProprietesApercu) {
  const { requete } = p;
  const orientation = requete.orientation ?? 'portrait';
  const nom = nomOrientation(orientation);
  const [zoom, setZoom] = useState(1);
  const [mode, setMode] = useState<ModeZoom>('width');
  const zoomManuel = (pas: (zoom: number) => number) => {
    setMode('manual');
    setZoom(pas);
  };
  const [pleinEcran, setPleinEcran] = useState(false);
  const [page, setPage] = useState(0);
  const [statut, setStatut] = useState('');
  const scene = useRef<HTMLDivElement>(null);
  const feuille = useRef<HTMLDivElement>(null);
  const [hauteurFeuille, setHauteurFeuille] = useState<number>(FEUILLE_A4_PX[orientation].hauteur);

  const pages = nombrePages(requete.lignes.length, orientation);
  const pageAffichee = bornerPage(page, pages);
  const [debut, fin] = lignesDeLaPage(pageAffichee, requete.lignes.length, orientation);

  // A new orientation or title starts again on the first page, fitted to the width.
  useEffect(() => {
    setPage(0);
    setMode('width');
  }, [orientation, requete.titre]);

  const ajuster = useCallback(() => {
    const s = scene.current;
    const f = feuille.current;
    if (!s || !f) return;
    const a4 = FEUILLE_A4_PX[orientation];
    setHauteurFeuille(Math.max(a4.hauteur, f.offsetHeight));
    setZoom((actuel) =>
      zoomAjuste(mode, actuel, {
        largeurScene: s.clientWidth,
        hauteurScene: s.clientHeight,
        largeurFeuille: a4.largeur,
        hauteurContenu: f.offsetHeight,
        hauteurA4: a4.hauteur,
      }),
    );
  }, [mode, orientation]);

  useLayoutEffect(() => {
    const image = requestAnimationFrame(ajuster);
    return () => cancelAnimationFrame(image);
  }, [ajuster, zoom, pageAffichee, pleinEcran, requete]);

  useEffect(() => {
    const s = scene.current;
    const observateur = typeof ResizeObserver !== 'undefined' && s ? new ResizeObserver(() => ajuster()) : null;
    if (s) observateur?.observe(s);
    window.addEventListener('resize', ajuster);
    return () => {
      observateur?.disconnect();
      window.removeEventListener('resize', ajuster);
    };
  }, [ajuster]);

  const fermer = p.surFermer;
  // The viewer holds the focus like every dialog; "Retour" takes it first.
  const viewer = useRef<HTMLDivElement>(null);
  useFocusDialogue(viewer, fermer);

  const executer = async (texte: string, operation: () => Promise<unknown>) => {
    setStatut(texte);
    try {
      await operation();
    } finally {
      setStatut('');
    }
  };

  const partager = async () => {
    if (requete.typeDocument === 'fiche' && p.surPartagerFiche) {
      await p.surPartagerFiche();
      return;
    }
    setStatut('Préparation du partage PDF…');
    try {
      const base64 = await genererPdfBase64(requete);
      const r = await partagerFichier(p.nomFichierPartage, MIME_PDF, base64, requete.titre);
      setStatut(r.message);
    } catch {
      setStatut('Partage PDF impossible.');
    }
  };

  const largeur = FEUILLE_A4_PX[orientation].largeur;
  const modeBouton = (m: ModeZoom) => (mode === m ? 'zephal-btn actif' : 'zephal-btn');

  return (
    <div
      className={pleinEcran ? 'zephal-apercu-a4 plein-ecran' : 'zephal-apercu-a4'}
      ref={viewer}
      role="dialog"
      aria-modal="true"
      aria-label={`Visualiseur PDF A4 : ${requete.titre}`}
      data-testid="visualiseur-a4-interne"
    >
      <div className="zephal-apercu-barre-haut">
        <button
          data-focus-initial
          type="button"
          className="zephal-btn"
          data-testid="doc-btn-retour"
          aria-label="Retour à l'écran précédent"
          onClick={fermer}
        >
          Retour
        </button>
        <span className="zephal-apercu-nom">{requete.titre}</span>
        <button
          type="button"
          className="zephal-btn"
          data-testid="fermer-apercu"
          aria-label="Fermer le visualiseur documentaire"
          onClick={fermer}
        >
          Fermer
        </button>
      </div>
      <div className="zephal-apercu-barre-zoom">
        <SelecteurOrientation
          prefixe="orientation-apercu"
          type={requete.typeDocument}
          valeur={orientation}
          compact
          surChoix={p.surOrientation}
        />
        <div className="zephal-apercu-groupe">
          <button
            type="button"
            className="zephal-btn"
            data-testid="doc-zoom-moins"
            aria-label="Zoom arrière"
            onClick={() => zoomManuel(zoomMoins)}
          >
            −
          </button>
          <span data-testid="doc-zoom-pct" className="zephal-apercu-zoom">
            {pourcentageZoom(zoom)}
          </span>
          <button
            type="button"
            className="zephal-btn"
            data-testid="doc-zoom-plus"
            aria-label="Zoom avant"
            onClick={() => zoomManuel(zoomPlus)}
          >
            +
          </button>
          <button
            type="button"
            className={modeBouton('width')}
            data-testid="doc-zoom-fit"
            title="Ajuster à la largeur"
            aria-pressed={mode === 'width'}
            onClick={() => setMode('width')}
          >
            Largeur
          </button>
          <button
            type="button"
            className={modeBouton('page')}
            data-testid="doc-zoom-page"
            title="Ajuster à la page entière"
            aria-pressed={mode === 'page'}
            onClick={() => setMode('page')}
          >
            Page
          </button>
          <button
            type="button"
            className="zephal-btn"
            data-testid="doc-plein-ecran"
            aria-pressed={pleinEcran}
            onClick={() => setPleinEcran((x) => !x)}
          >
            {pleinEcran ? 'Réduire' : 'Plein écran'}
          </button>
        </div>
        <div className="zephal-apercu-groupe">
          <button
            type="button"
            className="zephal-btn"
            data-testid="doc-page-prec"
            disabled={pageAffichee === 0}
            onClick={() => setPage(pageAffichee - 1)}
          >
            Préc.
          </button>
          <span data-testid="doc-page-ind">
            Page {pageAffichee + 1} / {pages}
          </span>
          <button
            type="button"
            className="zephal-btn"
            data-testid="doc-page-suiv"
            disabled={pageAffichee >= pages - 1}
            onClick={() => setPage(pageAffichee + 1)}
          >
            Suiv.
          </button>
        </div>
      </div>
      <div className="zephal-apercu-scene" ref={scene} tabIndex={0} role="region" aria-label="Page A4">
        <div
          className="zephal-apercu-cadre"
          style={{ width: Math.ceil(largeur * zoom), height: Math.ceil(hauteurFeuille * zoom) }}
        >
          <div className="zephal-apercu-echelle" style={{ transform: `scale(${zoom})` }}>
            <FeuilleApercu ref={feuille} requete={requete} debut={debut} fin={fin} page={pageAffichee} pages={pages} />
          </div>
        </div>
      </div>
      <div className="zephal-apercu-barre-bas">
        <span className="zephal-apercu-statut" role="status" aria-live="polite" data-testid="apercu-statut">
          {statut || p.dernierMessage || ''}
        </span>
        <div className="zephal-apercu-groupe">
          <button
            type="button"
            className="zephal-btn"
            data-testid="apercu-imprimer"
            onClick={() => void executer(`Ouverture de la boîte d'impression A4 ${nom}…`, p.surImprimer)}
          >
            Imprimer
          </button>
          <button
            type="button"
            className="zephal-btn primaire"
            data-testid="apercu-telecharger-pdf"
            onClick={() => void executer(`Enregistrement du PDF A4 ${nom}…`, p.surEnregistrerPdf)}
          >
            Enregistrer PDF
          </button>
          <button type="button" className="zephal-btn" data-testid="apercu-partager" onClick={() => void partager()}>
            Partager
          </button>
          <button
            type="button"
            className="zephal-btn"
            data-testid="apercu-ouvrir-externe"
            title="Ouvrir dans une application PDF externe (facultatif)"
            onClick={() => void p.surExterne()}
          >
            Externe
          </button>
        </div>
      </div>
    </div>
  );
}
