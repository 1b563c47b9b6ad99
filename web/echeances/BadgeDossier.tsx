// "Dossier visa : prêt / incomplet / bloqué" with the count of pieces still missing and, on demand,
// the reasons. Read-only: every role and every device sees it.
import { textePiecesManquantes, texteEtatDossier, type DossierVisa, type EtatDossier } from './dossier-visa';

const CLASSE_ETAT: Record<EtatDossier, string> = { prêt: 'vert', incomplet: 'orange', bloqué: 'rouge' };
/** Test ids: ASCII. */
export const ID_ETAT_DOSSIER: Record<EtatDossier, string> = { prêt: 'pret', incomplet: 'incomplet', bloqué: 'bloque' };

export function BadgeDossier({
  dossier,
  code,
  raisons = false,
}: {
  dossier: DossierVisa;
  code: string;
  raisons?: boolean;
}) {
  return (
    <div className="zephal-dossier-visa" data-testid={`dossier-visa-${code}`} data-etat={ID_ETAT_DOSSIER[dossier.etat]}>
      <span className={`zephal-badge ${CLASSE_ETAT[dossier.etat]}`}>{texteEtatDossier(dossier.etat)}</span>
      {dossier.manquantes > 0 && (
        <span className="zephal-muted" data-testid={`pieces-manquantes-${code}`}>
          {textePiecesManquantes(dossier.manquantes)}
        </span>
      )}
      {raisons && dossier.raisons.length > 0 && (
        <ul className="zephal-dossier-raisons">
          {dossier.raisons.map((r) => (
            <li key={r}>{r}</li>
          ))}
        </ul>
      )}
      {raisons && dossier.titulaires.length > 0 && (
        <ul className="zephal-dossier-titulaires" aria-label="Par voyageur">
          {dossier.titulaires.map((t) => (
            <li key={t.titulaire}>
              <span className={`zephal-badge ${CLASSE_ETAT[t.etat]}`}>{t.etat}</span> {t.titulaire}
              {t.manquantes > 0 ? ` · ${textePiecesManquantes(t.manquantes)}` : ''}
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
