// The queue of conflicts waiting for the user's choice. It lives in memory only:
// the shell creates one, any part appends to it, the dialog shows its first entry.
import type { EntreeConflit } from './sync-comparaison';

export class FileConflits {
  private entrees: readonly EntreeConflit[] = [];
  private readonly abonnes = new Set<() => void>();

  get liste(): readonly EntreeConflit[] {
    return this.entrees;
  }

  get premier(): EntreeConflit | undefined {
    return this.entrees[0];
  }

  ajouter(nouvelles: readonly EntreeConflit[]): void {
    if (nouvelles.length === 0) return;
    this.changer([...this.entrees, ...nouvelles]);
  }

  retirerPremier(): void {
    if (this.entrees.length > 0) this.changer(this.entrees.slice(1));
  }

  /** "Reporter" and the back command: drop everything, write nothing. */
  vider(): void {
    if (this.entrees.length > 0) this.changer([]);
  }

  /** For React's useSyncExternalStore. */
  abonner = (rappel: () => void): (() => void) => {
    this.abonnes.add(rappel);
    return () => this.abonnes.delete(rappel);
  };

  private changer(entrees: readonly EntreeConflit[]): void {
    this.entrees = entrees;
    for (const a of [...this.abonnes]) a();
  }
}
