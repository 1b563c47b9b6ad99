// Sends the printable page to the system's print dialogue through an invisible
// frame; any failure prints the application window instead.
import type { ResultatOperation } from '../resultat';

export const MESSAGE_IMPRESSION_ENVOYEE = "Aperçu d'impression A4 envoyé vers l'imprimante.";
export const MESSAGE_FENETRE_IMPRESSION = "Fenêtre d'impression ouverte.";

const STYLE_CADRE = 'position:fixed;right:0;bottom:0;width:0;height:0;border:0;visibility:hidden';
/** Lets the frame lay its page out (images, fonts) before printing. */
const DELAI_AVANT_IMPRESSION_MS = 180;
/** The print dialogue keeps reading the frame for a while after the call. */
const DELAI_RETRAIT_CADRE_MS = 3_000;

function imprimerFenetre(): ResultatOperation {
  try {
    window.print();
  } catch {
    // Nothing more can be done; the message still tells the user what was attempted.
  }
  return { ok: true, message: MESSAGE_FENETRE_IMPRESSION };
}

export function imprimerPage(html: string): Promise<ResultatOperation> {
  let cadre: HTMLIFrameElement | null = null;
  try {
    cadre = document.createElement('iframe');
    cadre.setAttribute('style', STYLE_CADRE);
    cadre.setAttribute('aria-hidden', 'true');
    cadre.tabIndex = -1;
    document.body.appendChild(cadre);
    const doc = cadre.contentDocument;
    if (!doc) {
      cadre.remove();
      return Promise.resolve(imprimerFenetre());
    }
    doc.open();
    doc.write(html);
    doc.close();
  } catch {
    cadre?.remove();
    return Promise.resolve(imprimerFenetre());
  }
  const fenetre = cadre.contentWindow;
  const aRetirer = cadre;
  return new Promise((resolve) => {
    setTimeout(() => {
      let resultat = { ok: true, message: MESSAGE_IMPRESSION_ENVOYEE };
      try {
        if (!fenetre) throw new Error('cadre sans fenêtre');
        fenetre.focus();
        fenetre.print();
      } catch {
        resultat = imprimerFenetre();
      }
      setTimeout(() => aRetirer.remove(), DELAI_RETRAIT_CADRE_MS);
      resolve(resultat);
    }, DELAI_AVANT_IMPRESSION_MS);
  });
}
