// The host's copy as the front end sees it through its commands, for tests (its C++ side is tested on its own).
import type { EtatCopieDurable, invoquerHote } from '../hote';

type Ecriture = { sequence?: number; magasin: string; cle: string; valeur: Record<string, unknown> | null };

export class CopieSimulee {
  revision = 0;
  origine = '';
  enregistrements = new Map<string, Record<string, unknown>>();
  enPanne = false;
  private reprise = new Map<string, Record<string, unknown>>();

  ecrire(e: Ecriture, cible = this.enregistrements) {
    const cle = `${e.magasin}\u0000${e.cle}`;
    if (e.valeur) cible.set(cle, e.valeur);
    else cible.delete(cle);
  }

  etat(): EtatCopieDurable {
    const comptages: Record<string, number> = {};
    for (const cle of this.enregistrements.keys()) {
      const magasin = cle.split('\u0000')[0];
      comptages[magasin] = (comptages[magasin] ?? 0) + 1;
    }
    return {
      disponible: true,
      chemin: '/copie',
      revision: this.revision,
      origine: this.origine,
      derniereModification: '2026-12-14T06:00:00Z',
      enregistrements: this.enregistrements.size,
      comptages,
      tailleOctets: 0,
    };
  }

  invoquer = (async (commande: string, a: Record<string, unknown>) => {
    if (this.enPanne) return { ok: false, erreur: 'Copie durable non écrite : le disque est plein.' };
    switch (commande) {
      case 'etat_copie_durable':
        return { ok: true, valeur: this.etat() };
      case 'consigner_ecritures': {
        const lot = a.lot as { origine: string; ecritures: Ecriture[] };
        const premiere = lot.ecritures[0]?.sequence ?? 0;
        if (this.origine && this.origine !== lot.origine && premiere <= this.revision)
          return { ok: false, erreur: 'Lot refusé' };
        if (premiere > this.revision + 1) return { ok: false, erreur: 'Lot refusé' };
        for (const e of lot.ecritures) {
          if ((e.sequence ?? 0) <= this.revision) continue;
          this.ecrire(e);
          this.revision = e.sequence ?? 0;
        }
        this.origine = lot.origine;
        return { ok: true, valeur: { revision: this.revision } };
      }
      case 'reprendre_copie_durable':
        if (a.etape === 'commencer') this.reprise = new Map();
        if (a.etape === 'ajouter') for (const e of a.ecritures as Ecriture[]) this.ecrire(e, this.reprise);
        if (a.etape === 'terminer') {
          this.enregistrements = this.reprise;
          this.revision = a.revision as number;
          this.origine = a.origine as string;
        }
        return { ok: true, valeur: null };
      case 'lire_copie_durable': {
        const valeurs = [...this.enregistrements.entries()]
          .filter(
            ([cle]) =>
              cle.startsWith(`${String(a.magasin)}\u0000`) && cle > `${String(a.magasin)}\u0000${String(a.apres)}`,
          )
          .sort(([x], [y]) => (x < y ? -1 : 1))
          .slice(0, a.limite as number);
        return {
          ok: true,
          valeur: {
            valeurs: valeurs.map(([, v]) => v),
            suite: valeurs.length === a.limite ? valeurs.at(-1)![0].split('\u0000')[1] : null,
          },
        };
      }
    }
    return { ok: false, erreur: `Commande inconnue : ${commande}` };
  }) as unknown as typeof invoquerHote;

  magasin(magasin: string) {
    return [...this.enregistrements.entries()].filter(([cle]) => cle.startsWith(`${magasin}\u0000`)).map(([, v]) => v);
  }
}
