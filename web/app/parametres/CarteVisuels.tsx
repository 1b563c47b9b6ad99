// Logo, signature and stamp printed on A4 documents: import, switches, previews.
import type { ChangeEvent } from 'react';
import { useShell } from '../../core/ecran/contexte';
import type { Structure } from '../../core/parametres/structure';

interface Visuel {
  nom: 'logo' | 'signature' | 'cachet';
  bouton: string;
  image: 'logoDataUrl' | 'signatureDataUrl' | 'cachetDataUrl';
  interrupteur: 'afficherLogo' | 'apposerSignature' | 'apposerCachet';
  libelle: string;
  apercu: string;
  largeurMax: number;
}

const VISUELS: readonly Visuel[] = [
  {
    nom: 'logo',
    bouton: 'Importer mon logo',
    image: 'logoDataUrl',
    interrupteur: 'afficherLogo',
    libelle: 'Afficher mon logo sur les PDF',
    apercu: 'Aperçu logo',
    largeurMax: 80,
  },
  {
    nom: 'signature',
    bouton: 'Importer ma signature',
    image: 'signatureDataUrl',
    interrupteur: 'apposerSignature',
    libelle: 'Apposer ma signature',
    apercu: 'Aperçu signature',
    largeurMax: 80,
  },
  {
    nom: 'cachet',
    bouton: 'Importer mon cachet',
    image: 'cachetDataUrl',
    interrupteur: 'apposerCachet',
    libelle: 'Apposer mon cachet',
    apercu: 'Aperçu cachet',
    largeurMax: 44,
  },
];

export const MESSAGE_VISUEL_IMPORTE = 'Visuel importé et activé pour vos documents A4.';
export const MESSAGE_IMAGE_ILLISIBLE = 'Impossible de charger ce fichier image.';
export const MESSAGE_MANUSCRIT =
  'Retour au manuscrit activé : vos documents laissent un espace libre pour signature manuelle.';

function lireEnDataUrl(fichier: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const lecteur = new FileReader();
    lecteur.onload = () =>
      typeof lecteur.result === 'string' ? resolve(lecteur.result) : reject(new Error('illisible'));
    lecteur.onerror = () => reject(lecteur.error ?? new Error('illisible'));
    lecteur.readAsDataURL(fichier);
  });
}

export function CarteVisuels({ afficherMessage }: { afficherMessage(message: string): void }) {
  const s = useShell();
  const st = s.structure;
  const stocker = async (structure: Structure, message?: string) =>
    afficherMessage((await s.enregistrerStructure(structure, message)).message);

  const importer = async (visuel: Visuel, evenement: ChangeEvent<HTMLInputElement>) => {
    const champ = evenement.currentTarget;
    const fichier = champ.files?.[0];
    champ.value = ''; // the same file may be chosen again
    if (!fichier) return;
    let dataUrl: string;
    try {
      dataUrl = await lireEnDataUrl(fichier);
    } catch {
      afficherMessage(MESSAGE_IMAGE_ILLISIBLE);
      return;
    }
    await stocker({ ...st, [visuel.image]: dataUrl, [visuel.interrupteur]: true }, MESSAGE_VISUEL_IMPORTE);
  };

  return (
    <section className="zephal-card zephal-carte-parametres" id="param-visuels">
      <h3 className="zephal-carte-titre">Logo, signature et cachet client sur vos documents A4</h3>
      {VISUELS.map((v) => (
        <div className="zephal-visuel" key={v.nom}>
          <label className="zephal-btn">
            {v.bouton}
            <input
              type="file"
              accept="image/png,image/jpeg,image/webp"
              className="zephal-fichier-cache"
              data-testid={`fichier-${v.nom}`}
              onChange={(e) => void importer(v, e)}
            />
          </label>
          <label className="zephal-interrupteur">
            <input
              type="checkbox"
              data-testid={`switch-${v.nom}`}
              checked={st[v.interrupteur]}
              onChange={() => void stocker({ ...st, [v.interrupteur]: !st[v.interrupteur] })}
            />
            <span>{v.libelle}</span>
          </label>
          {st[v.image] && (
            <img
              className="zephal-apercu-visuel"
              src={st[v.image]}
              alt={v.apercu}
              style={{ height: 34, maxWidth: v.largeurMax }}
            />
          )}
        </div>
      ))}
      <div className="zephal-actions">
        <button
          type="button"
          className="zephal-btn"
          data-testid="btn-retour-manuscrit"
          onClick={() => void stocker({ ...st, apposerSignature: false, apposerCachet: false }, MESSAGE_MANUSCRIT)}
        >
          Retour au manuscrit
        </button>
      </div>
    </section>
  );
}
