// The settings' backup controls: "Exporter sauvegarde AES-256-GCM" and the
// "Restaurer sauvegarde" file chooser, each opening the backup dialog.
import { useCallback, useState, type ChangeEvent } from 'react';
import { structureEnUsage } from '../../core/parametres/structure';
import { useShell } from '../../core/ecran/contexte';
import { ModaleSauvegarde, type IssueSauvegarde, type ModeSauvegarde } from './ModaleSauvegarde';
import { ModaleRestauration } from './ModaleRestauration';
import { executerRestauration, type RestaurationPreparee } from './restauration-protegee';
import { exporterSauvegardeLocale, messageRestauration } from './sauvegarde-locale';

const MESSAGE_ROLE = 'Votre rôle ne permet pas de gérer les sauvegardes.';
const MESSAGE_LECTURE = 'Lecture du fichier de sauvegarde impossible.';

export function BoutonsSauvegarde({ afficherMessage }: { afficherMessage(message: string): void }) {
  const s = useShell();
  const [dialogue, setDialogue] = useState<{ mode: ModeSauvegarde; texte: string } | null>(null);
  const autorise = s.droits.peutGererParametres && !s.clientLan;

  const choisirFichier = async (e: ChangeEvent<HTMLInputElement>) => {
    const fichier = e.target.files?.[0];
    // Reset, so that choosing the same file again fires a change.
    e.target.value = '';
    if (!fichier) return;
    try {
      setDialogue({ mode: 'import', texte: await fichier.text() });
    } catch {
      afficherMessage(MESSAGE_LECTURE);
    }
  };

  const { structure, utilisateur, definirStructure, recompter } = s;
  const executer = useCallback(
    async (phrase: string): Promise<IssueSauvegarde> => {
      if (!autorise) return { fermer: false, message: MESSAGE_ROLE };
      return exporterSauvegardeLocale(phrase, structure);
    },
    [autorise, structure],
  );

  const restaurer = useCallback(
    async (
      preparee: RestaurationPreparee,
      phrase: string,
      confirme: boolean,
      signal: AbortSignal,
    ): Promise<IssueSauvegarde> => {
      if (!autorise) return { fermer: false, message: MESSAGE_ROLE };
      const r = await executerRestauration(preparee, phrase, structure, utilisateur, { confirme, signal });
      if (!r.ok) return { fermer: false, message: r.message };
      if (r.structure) definirStructure(structureEnUsage(r.structure));
      await recompter();
      const securite = r.fichierSecurite ? ` Sauvegarde de sécurité de la base précédente : ${r.fichierSecurite}` : '';
      return { fermer: true, message: `${messageRestauration(r.tablesRestaurees, r.lignesRestaurees)}${securite}` };
    },
    [autorise, structure, utilisateur, definirStructure, recompter],
  );

  const fermer = useCallback(
    (message?: string) => {
      setDialogue(null);
      if (message) afficherMessage(message);
    },
    [afficherMessage],
  );

  if (!autorise) return null;
  return (
    <>
      <button
        type="button"
        className="zephal-btn primaire"
        data-testid="btn-exporter-sauvegarde"
        onClick={() => setDialogue({ mode: 'export', texte: '' })}
      >
        Exporter sauvegarde AES-256-GCM
      </button>
      <label className="zephal-btn">
        Restaurer sauvegarde
        <input
          type="file"
          accept="application/json,.json"
          className="zephal-fichier-cache"
          data-testid="fichier-restaurer-sauvegarde"
          onChange={(e) => void choisirFichier(e)}
        />
      </label>
      {dialogue?.mode === 'export' && (
        <ModaleSauvegarde key="export" mode="export" executer={executer} fermer={fermer} />
      )}
      {dialogue?.mode === 'import' && (
        <ModaleRestauration key="import" texte={dialogue.texte} restaurer={restaurer} fermer={fermer} />
      )}
    </>
  );
}
