// The queue of conflicts waiting for the user's choice. It lives in memory only:
// the shell creates one, any part appends to it, the dialog shows its first entry.
import type { EntreeConflit } from './sync-comparaison';

export class FileConflits {
  private entrees: readonly EntreeConflit[] = [];
  private readonly abonnes = new Set<() => void>();
  private resolutionEnCours = false;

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

  /** A choice is being written: the queue cannot be dropped until it is done. */
  get occupee(): boolean {
    return this.resolutionEnCours;
  }

  /** Runs the settlement of a choice; one at a time, the others are refused (false). */
  async pendantResolution(travail: () => Promise<void>): Promise<boolean> {
    if (this.resolutionEnCours) return false;
    this.resolutionEnCours = true;
    this.changer(this.entrees);
    try {
      await travail();
    } finally {
      this.resolutionEnCours = false;
      this.changer(this.entrees);
    }
    return true;
  }

  /** "Reporter", Escape, a click beside the dialog and the back command: drop everything, write nothing. Not while a choice is being written. */
  vider(): void {
    if (this.resolutionEnCours) return;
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
