// The training screen: progression of the signed-in learner, one card per
// module, the evaluation form, and the certificate and diploma dialogue.
import { useCallback, useEffect, useMemo, useState } from 'react';
import { messageErreurBase, obtenirBaseLocale } from '../core/db';
import { IDENTITE_PRODUIT } from '../core/identite';
import { useShell } from '../core/ecran/contexte';
import { CATALOGUE_MODULES } from '../core/catalogue';
import type { DefinitionModule } from '../core/catalogue/types';
import { CarteDiplome, CarteModuleFormation } from './CartesFormation';
import { prechaufferMoteurPdf } from '../documents/pdf-client';
import { ModaleTitre } from './ModaleTitre';
import { modulesReussis, noterEvaluation, SEUIL_REUSSITE } from './notation';
import { questionsModule } from './questions';
import { QuizFormation } from './QuizFormation';
import { enregistrerResultat, lireDonneesFormation, type DonneesFormation } from './resultats';
import { titreCertificat, titreDiplome, type Titre } from './titre';

const IDS_MODULES = CATALOGUE_MODULES.map((m) => m.id);

export function EcranFormation() {
  const s = useShell();
  const apprenant = s.compte?.nom_complet || s.compte?.nom_affiche || s.utilisateur;
  const [donnees, setDonnees] = useState<DonneesFormation>({ suivi: {}, fichesEntrainement: {} });
  const [message, setMessage] = useState('');
  const [quiz, setQuiz] = useState<DefinitionModule | null>(null);
  const [titre, setTitre] = useState<Titre | null>(null);

  const recharger = useCallback(async () => {
    try {
      setDonnees(await lireDonneesFormation(obtenirBaseLocale(), apprenant));
    } catch (erreur) {
      setMessage(messageErreurBase(erreur));
    }
  }, [apprenant]);
  useEffect(() => {
    void recharger();
  }, [recharger]);
  // Certificates and diplomas are PDFs: the engine warms up once the screen is idle.
  useEffect(() => prechaufferMoteurPdf(), []);

  const questions = useMemo(() => (quiz ? questionsModule(quiz) : []), [quiz]);
  const reussis = modulesReussis(donnees.suivi, IDS_MODULES);

  const corriger = async (reponses: readonly (number | undefined)[]): Promise<boolean> => {
    if (!quiz) return true;
    const issue = noterEvaluation({
      apprenant,
      moduleId: quiz.id,
      moduleNom: quiz.nom,
      questions,
      reponses,
      stocke: donnees.suivi[quiz.id],
      maintenant: new Date(),
    });
    if (!issue.ok) {
      setMessage(issue.message);
      return false;
    }
    try {
      await enregistrerResultat(obtenirBaseLocale(), issue.resultat);
    } catch (erreur) {
      setMessage(messageErreurBase(erreur));
      return false;
    }
    setMessage(issue.message);
    setQuiz(null);
    await recharger();
    return true;
  };

  return (
    <section className="zephal-ecran zephal-formation" data-testid="ecran-formation">
      <h2 className="zephal-ecran-titre">Formation officielle — {IDENTITE_PRODUIT.nom}</h2>
      <p className="zephal-sous-titre" data-testid="progression-formation">
        Apprenant : {apprenant} · Progression : {reussis} module(s) réussi(s) sur {CATALOGUE_MODULES.length} (seuil de
        réussite : {SEUIL_REUSSITE}/20).
      </p>
      {message && (
        <div className="zephal-info" role="status" data-testid="message-formation">
          <span>{message}</span>
          <button type="button" className="zephal-btn discret" onClick={() => setMessage('')}>
            Fermer
          </button>
        </div>
      )}
      {quiz && (
        <QuizFormation
          key={quiz.id}
          module={quiz}
          questions={questions}
          corriger={corriger}
          annuler={() => setQuiz(null)}
        />
      )}
      <div className="zephal-grille-formation">
        {CATALOGUE_MODULES.map((m) => (
          <CarteModuleFormation
            key={m.id}
            module={m}
            suivi={donnees.suivi[m.id]}
            fichesEntrainement={donnees.fichesEntrainement[m.id] ?? 0}
            entrainer={() => s.entrainerSurModule(m.id)}
            evaluer={() => {
              setQuiz(m);
              setMessage('');
            }}
            ouvrirCertificat={() => setTitre(titreCertificat(apprenant, m.nom, donnees.suivi[m.id], new Date()))}
          />
        ))}
      </div>
      {reussis === CATALOGUE_MODULES.length && (
        <CarteDiplome ouvrir={() => setTitre(titreDiplome(apprenant, new Date()))} />
      )}
      {titre && (
        <ModaleTitre
          titre={titre}
          fermer={() => setTitre(null)}
          surTelechargement={(m) => {
            setTitre(null);
            setMessage(m);
          }}
        />
      )}
    </section>
  );
}
