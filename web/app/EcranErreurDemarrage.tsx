// Shown when the local database cannot be read at start-up. Never the first-start
// wizard in that case: completing it would write a second owner over data that
// exist but could not be read this time.
import { EnteteNue } from './EnteteNue';

export const MESSAGE_BASE_INJOIGNABLE =
  'La base de données locale ne répond pas. Vos données ne sont pas effacées : fermez les autres fenêtres de l’application puis réessayez.';

export function EcranErreurDemarrage({ reessayer }: { reessayer(): void }) {
  return (
    <>
      <EnteteNue />
      <div className="zephal-erreur-racine" role="alert" data-testid="erreur-demarrage">
        <p>{MESSAGE_BASE_INJOIGNABLE}</p>
        <button type="button" className="zephal-btn primaire" onClick={reessayer}>
          Réessayer
        </button>
      </div>
    </>
  );
}
