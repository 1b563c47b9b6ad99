// The restore dialog: the passphrase, then what the backup and the database
// hold side by side, an explicit confirmation when the database is newer, and
// the restore behind a safety backup. "Annuler" stays available while the key is
// derived and the safety copy is made; nothing is replaced after a cancel.
import { useEffect, useRef, useState, type FormEvent } from 'react';
import { Modale } from '../../core/ui/Modale';
import { ChampPhraseSecrete } from './ChampPhraseSecrete';
import { verifierPhraseSecrete } from './chiffrement';
import { MESSAGES_RESTAURATION } from './comparaison-restauration';
import { EVT_FERMER_SAUVEGARDE, TEST_ID_MODALE_SAUVEGARDE } from './fenetre-sauvegarde';
import type { IssueSauvegarde } from './ModaleSauvegarde';
import { preparerRestauration, type RestaurationPreparee } from './restauration-protegee';
import { TableauComparaison } from './TableauComparaison';

interface ProprietesModaleRestauration {
  texte: string;
  /** Saves the safety backup and restores; the signal cancels before the replacement. */
  restaurer(
    preparee: RestaurationPreparee,
    phrase: string,
    confirme: boolean,
    signal: AbortSignal,
  ): Promise<IssueSauvegarde>;
  fermer(message?: string): void;
}

export function ModaleRestauration({ texte, restaurer, fermer }: ProprietesModaleRestauration) {
  const [phrase, setPhrase] = useState('');
  const [erreur, setErreur] = useState('');
  const [occupe, setOccupe] = useState(false);
  const [preparee, setPreparee] = useState<RestaurationPreparee | null>(null);
  const [confirme, setConfirme] = useState(false);
  const controleur = useRef<AbortController | null>(null);

  const annuler = () => {
    if (controleur.current) {
      controleur.current.abort();
      controleur.current = null;
      fermer(MESSAGES_RESTAURATION.annulee);
      return;
    }
    fermer();
  };

  useEffect(() => {
    window.addEventListener(EVT_FERMER_SAUVEGARDE, annuler);
    return () => window.removeEventListener(EVT_FERMER_SAUVEGARDE, annuler);
  });

  const travailler = async (travail: (signal: AbortSignal) => Promise<void>) => {
    const c = new AbortController();
    controleur.current = c;
    setOccupe(true);
    setErreur('');
    try {
      await travail(c.signal);
    } finally {
      if (controleur.current === c) controleur.current = null;
      setOccupe(false);
    }
  };

  const soumettre = (e: FormEvent) => {
    e.preventDefault();
    if (occupe) return;
    if (!preparee) {
      const refus = verifierPhraseSecrete(phrase);
      if (refus) return setErreur(refus);
      void travailler(async (signal) => {
        const r = await preparerRestauration(texte, phrase);
        if (signal.aborted) return;
        if (!r.ok) setErreur(r.message);
        else setPreparee(r.preparee);
      });
      return;
    }
    if (preparee.resume.baseplusRecente && !confirme) return setErreur(MESSAGES_RESTAURATION.confirmationRequise);
    void travailler(async (signal) => {
      const issue = await restaurer(preparee, phrase, confirme, signal);
      if (signal.aborted) return;
      if (issue.fermer) fermer(issue.message);
      else setErreur(issue.message);
    });
  };

  const resume = preparee?.resume;
  return (
    <Modale
      nom="Sauvegarde chiffrée AES-256-GCM"
      testId={TEST_ID_MODALE_SAUVEGARDE}
      classe={resume ? 'zephal-modale-sauvegarde zephal-modale-comparaison' : 'zephal-modale-sauvegarde'}
      fermer={annuler}
    >
      <form onSubmit={soumettre} aria-busy={occupe}>
        <h2>Restaurer une sauvegarde chiffrée</h2>
        {!resume ? (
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
        ) : (
          <div data-testid="resume-restauration">
            <TableauComparaison resume={resume} source="Sauvegarde" />
            <p>
              Une sauvegarde de sécurité de la base actuelle (même phrase secrète, fichier «
              sauvegarde-avant-restauration-… ») est enregistrée avant le remplacement.
            </p>
            {resume.baseplusRecente && (
              <label className="zephal-case" data-testid="alerte-base-recente">
                <input
                  type="checkbox"
                  checked={confirme}
                  disabled={occupe}
                  onChange={(e) => setConfirme(e.target.checked)}
                />{' '}
                La base contient des modifications plus récentes que cette sauvegarde : je confirme qu'elles seront
                remplacées.
              </label>
            )}
          </div>
        )}
        {erreur && (
          <p className="zephal-error" role="alert" data-testid="erreur-sauvegarde">
            {erreur}
          </p>
        )}
        {occupe && (
          <p className="zephal-sauvegarde-occupee" role="status" data-testid="sauvegarde-en-cours">
            <span className="zephal-roue" aria-hidden="true" />
            {resume
              ? 'Sauvegarde de sécurité puis restauration en cours…'
              : 'Dérivation de la clé et déchiffrement en cours…'}
          </p>
        )}
        <div className="zephal-modale-actions">
          <button type="button" className="zephal-btn" data-testid="annuler-restauration" onClick={annuler}>
            Annuler
          </button>
          <button
            type="submit"
            className="zephal-btn primaire"
            data-testid="confirmer-sauvegarde"
            disabled={occupe || (resume?.baseplusRecente === true && !confirme)}
          >
            {occupe ? 'Traitement en cours…' : resume ? 'Sauvegarder puis restaurer' : 'Déchiffrer et comparer'}
          </button>
        </div>
      </form>
    </Modale>
  );
}
