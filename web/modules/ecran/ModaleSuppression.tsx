// Confirmation asked before records are deleted for good.
import { Modale } from '../../core/ui/Modale';
import { texteReferencesEntrantes, type ReferencesEntrantes } from '../liste/references-entrantes';

export function ModaleSuppression(p: {
  libelle: string;
  references?: ReferencesEntrantes[];
  annuler(): void;
  confirmer(): void;
}) {
  return (
    <Modale nom="Confirmer la suppression" testId="modal-confirmation-suppression" fermer={p.annuler}>
      <h2>Confirmer la suppression</h2>
      <p>
        Voulez-vous supprimer définitivement <strong>{p.libelle}</strong> ? Cette opération est enregistrée dans le
        journal d'audit SHA-256.
      </p>
      {p.references && p.references.length > 0 && (
        <p className="zephal-error" role="alert" data-testid="references-suppression">
          Attention : {texteReferencesEntrantes(p.references)} font référence à cet enregistrement et n'y seront plus
          reliées.
        </p>
      )}
      <div className="zephal-modale-actions">
        <button type="button" className="zephal-btn" data-focus-initial onClick={p.annuler}>
          Annuler
        </button>
        <button
          type="button"
          className="zephal-btn destructif"
          data-testid="confirmer-suppression"
          onClick={p.confirmer}
        >
          Confirmer la suppression
        </button>
      </div>
    </Modale>
  );
}
