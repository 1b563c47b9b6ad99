// The backup dialog, in export or restore mode: one passphrase field, the
// phrase rule checked before any work, and a busy state while the key is
// derived (PBKDF2 runs off the interface thread; the spinner keeps turning).
import { useEffect, useState, type FormEvent } from 'react';
import { Modale } from '../../core/ui/Modale';
import { ChampPhraseSecrete } from './ChampPhraseSecrete';
import { verifierPhraseSecrete } from './chiffrement';
import { verifierConfirmationPhrase } from './confirmation-phrase';
import { EVT_FERMER_SAUVEGARDE, TEST_ID_MODALE_SAUVEGARDE } from './fenetre-sauvegarde';

export type ModeSauvegarde = 'export' | 'import';

/** How an operation ended: the dialog closes with a message for the settings line, or stays open with an error. */
export interface IssueSauvegarde {
  fermer: boolean;
  message: string;
}

interface ProprietesModaleSauvegarde {
  mode: ModeSauvegarde;
  /** Runs the export or the restore with the phrase typed. */
  executer(phrase: string): Promise<IssueSauvegarde>;
  /** Closes the dialog; with a message when an operation ended. */
  fermer(message?: string): void;
}

const TEXTES = {
  export: {
    titre: 'Exporter une sauvegarde chiffrée',
    bouton: 'Chiffrer et enregistrer',
    occupe: 'Chiffrement en cours…',
  },
  import: {
    titre: 'Restaurer une sauvegarde chiffrée',
    bouton: 'Déchiffrer et restaurer',
    occupe: 'Déchiffrement en cours…',
  },
} as const;

export function ModaleSauvegarde({ mode, executer, fermer }: ProprietesModaleSauvegarde) {
  const [phrase, setPhrase] = useState('');
  const [confirmation, setConfirmation] = useState('');
  const [erreur, setErreur] = useState('');
  const [occupe, setOccupe] = useState(false);
  const textes = TEXTES[mode];

  // The back command closes the dialog, except while a key is being derived.
  useEffect(() => {
    const surRetour = () => {
      if (!occupe) fermer();
    };
    window.addEventListener(EVT_FERMER_SAUVEGARDE, surRetour);
    return () => window.removeEventListener(EVT_FERMER_SAUVEGARDE, surRetour);
  }, [occupe, fermer]);

  const soumettre = async (e: FormEvent) => {
    e.preventDefault();
    if (occupe) return;
    const refus =
      verifierPhraseSecrete(phrase) ?? (mode === 'export' ? verifierConfirmationPhrase(phrase, confirmation) : null);
    if (refus) {
      setErreur(refus);
      return;
    }
    setOccupe(true);
    setErreur('');
    try {
      const issue = await executer(phrase);
      if (issue.fermer) {
        fermer(issue.message);
        return;
      }
      setErreur(issue.message);
    } finally {
      setOccupe(false);
    }
  };

  return (
    <Modale
      nom="Sauvegarde chiffrée AES-256-GCM"
      testId={TEST_ID_MODALE_SAUVEGARDE}
      classe="zephal-modale-sauvegarde"
      fermer={() => {
        if (!occupe) fermer();
      }}
    >
      <form onSubmit={(e) => void soumettre(e)} aria-busy={occupe}>
        <h2>{textes.titre}</h2>
        <p className="zephal-note-sauvegarde">
          Chiffrement local AES-256-GCM (PBKDF2 600 000 itérations). Conservez soigneusement cette phrase secrète.
        </p>
        <ChampPhraseSecrete
          libelle="Phrase secrète *"
          placeholder="6 caractères minimum"
          testId="input-phrase-sauvegarde"
          valeur={phrase}
          occupe={occupe}
          onChange={(valeur) => {
            setPhrase(valeur);
            setErreur('');
          }}
        />
        {mode === 'export' && (
          <ChampPhraseSecrete
            libelle="Confirmer la phrase secrète *"
            testId="input-phrase-confirmation"
            valeur={confirmation}
            occupe={occupe}
            onChange={(valeur) => {
              setConfirmation(valeur);
              setErreur('');
            }}
          />
        )}
        {erreur && (
          <p className="zephal-error" role="alert" data-testid="erreur-sauvegarde">
            {erreur}
          </p>
        )}
        {occupe && (
          <p className="zephal-sauvegarde-occupee" role="status" data-testid="sauvegarde-en-cours">
            <span className="zephal-roue" aria-hidden="true" />
            Dérivation de la clé et {mode === 'export' ? 'chiffrement' : 'déchiffrement'} en cours…
          </p>
        )}
        <div className="zephal-modale-actions">
          <button type="button" className="zephal-btn" disabled={occupe} onClick={() => fermer()}>
            Annuler
          </button>
          <button type="submit" className="zephal-btn primaire" data-testid="confirmer-sauvegarde" disabled={occupe}>
            {occupe ? textes.occupe : textes.bouton}
          </button>
        </div>
      </form>
    </Modale>
  );
}
