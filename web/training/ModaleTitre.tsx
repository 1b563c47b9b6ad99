// The title dialogue: the on-screen rendering of a certificate or the diploma,
// and its download as an A4 PDF.
import { useState } from 'react';
import { Modale } from '../core/ui/Modale';
import { RenduTitre } from './RenduTitre';
import { titreDialogue, type Titre } from './titre';
import { telechargerTitre } from './titre-export';

interface ProprietesModaleTitre {
  titre: Titre;
  fermer(): void;
  /** Receives the save's message once the download ended; the dialog then closes. */
  surTelechargement(message: string): void;
}

export function ModaleTitre({ titre, fermer, surTelechargement }: ProprietesModaleTitre) {
  const [occupe, setOccupe] = useState(false);

  const telecharger = async () => {
    if (occupe) return;
    setOccupe(true);
    try {
      surTelechargement((await telechargerTitre(titre)).message);
    } finally {
      setOccupe(false);
    }
  };

  return (
    <Modale nom="Titre officiel ZEPHAL" testId="modal-titre" classe="zephal-modale-titre" fermer={fermer}>
      <div className="zephal-modale-titre-entete">
        <h2>{titreDialogue(titre.genre)}</h2>
        <button type="button" className="zephal-btn" onClick={fermer}>
          Fermer
        </button>
      </div>
      <RenduTitre titre={titre} />
      <div className="zephal-modale-actions">
        <button
          type="button"
          className="zephal-btn primaire"
          data-testid="telecharger-titre-pdf"
          disabled={occupe}
          aria-busy={occupe}
          onClick={() => void telecharger()}
        >
          {occupe ? 'Génération du PDF…' : 'Télécharger en PDF officiel'}
        </button>
      </div>
    </Modale>
  );
}
