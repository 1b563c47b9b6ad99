// Documents in the browser without the whole application: PDF exports (saved by
// the host when the page has one, else downloaded), the A4 preview, the
// printable page and the settings' orientation block.
import { useState } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import '../../styles.css';
import { STRUCTURE_PAR_DEFAUT, type Structure } from '../../core/parametres/structure';
import { moduleParId } from '../../core/catalogue';
import { calculerChamps } from '../../core/catalogue/champs';
import type { ValeursFiche } from '../../core/catalogue/types';
import { ApercuA4 } from '../../documents/ApercuA4';
import { BlocOrientation } from '../../documents/BlocOrientation';
import { dispositionParDefaut } from '../../documents/disposition-tableau';
import { enregistrerFichier } from '../../core/services/livraison';
import type { Orientation } from '../../documents/orientation';
import { construirePageImprimable } from '../../documents/page-imprimable';
import { brancherMoteurPdf } from '../../app/moteur-pdf';
import { genererPdfBase64, moteurPdfPrechauffe, prechaufferMoteurPdf } from '../../documents/pdf-client';
import { exporterFicheVierge, exporterPdf } from '../../documents/pdf-export';
import { nomFichierPdf, requeteFiche, requeteListe, type RequeteDocument } from '../../documents/requete-document';
import { ouvrirWhatsApp } from '../../core/services/whatsapp';

brancherMoteurPdf();

export interface OptionsDocument {
  genre: 'fiche' | 'liste' | 'vierge';
  orientation: Orientation;
  moduleId?: string;
  /** Records of the list: the module's examples repeated. */
  nombre?: number;
  titre?: string;
  structure?: Partial<Structure>;
}

function fiches(moduleId: string, nombre: number): ValeursFiche[] {
  const module = moduleParId(moduleId)!;
  return Array.from({ length: nombre }, (_, i) => {
    const exemple = module.exemples[i % module.exemples.length];
    return calculerChamps(module, { ...exemple, id: `ex-${moduleId}-${i + 1}` });
  });
}

function requete(o: OptionsDocument): RequeteDocument {
  const module = moduleParId(o.moduleId ?? 'module1')!;
  const structure = { ...STRUCTURE_PAR_DEFAUT, niveaux: [], ...o.structure };
  if (o.genre === 'fiche') return requeteFiche(module, fiches(module.id, 1)[0], structure, o.orientation);
  return requeteListe(
    module,
    fiches(module.id, o.nombre ?? 3),
    structure,
    o.orientation,
    dispositionParDefaut(),
    o.titre ?? `État — ${module.nom}`,
  );
}

let racine: Root | null = null;
const appels: string[] = [];

function ApercuEssai({ depart }: { depart: OptionsDocument }) {
  const [options, setOptions] = useState(depart);
  const r = requete(options);
  return (
    <ApercuA4
      requete={r}
      nomFichierPartage={`module1-${r.orientation}.pdf`}
      dernierMessage="Dernier message de l'écran"
      surOrientation={(orientation) => {
        appels.push(`orientation:${orientation}`);
        setOptions((o) => ({ ...o, orientation }));
      }}
      surImprimer={async () => appels.push('imprimer')}
      surEnregistrerPdf={async () => appels.push('enregistrer')}
      surExterne={async () => appels.push('externe')}
      surFermer={() => {
        appels.push('fermer');
        racine?.render(null);
      }}
    />
  );
}

function monter(element: React.ReactElement) {
  racine ??= createRoot(document.getElementById('root')!);
  racine.render(element);
}

const documents = {
  appels,
  /** Exports a document; returns the save result without the definition. */
  async exporter(o: OptionsDocument, ouvrirApres = false) {
    const module = moduleParId(o.moduleId ?? 'module1')!;
    const resultat =
      o.genre === 'vierge'
        ? await exporterFicheVierge(module, { ...STRUCTURE_PAR_DEFAUT, niveaux: [], ...o.structure }, o.orientation)
        : await exporterPdf(requete(o), nomFichierPdf(module.id, requete(o)), ouvrirApres);
    return { ok: resultat.ok, chemin: resultat.chemin, message: resultat.message };
  },
  /** Renders only; the time of the first and of a second document. */
  async chronometrer(o: OptionsDocument) {
    const r = requete(o);
    const t0 = performance.now();
    const base64 = await genererPdfBase64(r);
    return { ms: performance.now() - t0, octets: Math.floor((base64.length * 3) / 4) };
  },
  /** As a screen that exports opens, without its idle delay; resolves once the worker is warm. */
  prechauffer() {
    prechaufferMoteurPdf(0);
    return moteurPdfPrechauffe();
  },
  enregistrerTexte: (nom: string, base64: string) => enregistrerFichier(nom, 'text/plain', base64),
  whatsapp: (message: string, numero?: string) => ouvrirWhatsApp(message, numero),
  apercu(o: OptionsDocument) {
    monter(<ApercuEssai depart={o} />);
  },
  pageImprimable: (o: OptionsDocument) => construirePageImprimable(requete(o)),
  blocOrientation() {
    monter(
      <div>
        <p data-testid="message-parametres" />
        <BlocOrientation
          afficherMessage={(m) => (document.querySelector('[data-testid="message-parametres"]')!.textContent = m)}
        />
      </div>,
    );
  },
};

(window as unknown as { __documents: typeof documents }).__documents = documents;
document.body.dataset.pret = 'oui';
