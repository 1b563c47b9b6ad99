// The last barrier of the interface: a rendering error anywhere below shows a
// short French message and a way to reload instead of a blank window. Nothing is
// written while rendering, so the stored data are untouched by such an error.
import { Component, type ErrorInfo, type ReactNode } from 'react';

export const MESSAGE_ERREUR_INATTENDUE = 'Une erreur inattendue est survenue. Vos données sont intactes.';

interface Etat {
  erreur: boolean;
}

export class LimiteErreur extends Component<{ children: ReactNode; recharger?: () => void }, Etat> {
  state: Etat = { erreur: false };

  static getDerivedStateFromError(): Etat {
    return { erreur: true };
  }

  componentDidCatch(erreur: unknown, info: ErrorInfo): void {
    // Kept in the console for whoever investigates; the user sees the message only.
    console.error(erreur, info.componentStack);
  }

  render() {
    if (!this.state.erreur) return this.props.children;
    const recharger = this.props.recharger ?? (() => window.location.reload());
    return (
      <div className="zephal-erreur-racine" role="alert" data-testid="erreur-inattendue">
        <p>{MESSAGE_ERREUR_INATTENDUE}</p>
        <button type="button" className="zephal-btn primaire" onClick={recharger}>
          Recharger
        </button>
      </div>
    );
  }
}
