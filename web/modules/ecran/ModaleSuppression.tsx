// Confirmation asked before records are deleted for good.
import { Modale } from './Modale';

export function ModaleSuppression(p: { libelle: string; annuler(): void; confirmer(): void }) {
  return (
    <Modale nom="Confirmer la suppression" testId="modal-confirmation-suppression" fermer={p.annuler}>
      <h2>Confirmer la suppression</h2>
      <p>
        Voulez-vous supprimer définitivement <strong>{p.libelle}</strong> ? Cette opération est enregistrée dans le journal
        d'audit SHA-256.
      </p>
      <div className="zephal-modale-actions">
        <button type="button" className="zephal-btn" data-focus-initial onClick={p.annuler}>
          Annuler
        </button>
        <button type="button" className="zephal-btn destructif" data-testid="confirmer-suppression" onClick={p.confirmer}>
          Confirmer la suppression
        </button>
      </div>
    </Modale>
  );
}
