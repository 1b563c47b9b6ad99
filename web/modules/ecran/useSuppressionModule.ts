// The module screen's deletion: the confirmation (with the records of other modules that name the
// ones to delete), the deletion itself, and its "Annuler" while it is offered.
import { useEffect, useState, type Dispatch } from 'react';
import { messageErreurBase, type Fiche } from '../../core/db';
import { droitsRole } from '../../core/roles';
import { CATALOGUE_MODULES } from '../../core/catalogue';
import type { DefinitionModule } from '../../core/catalogue/types';
import { annulerSuppression, DELAI_ANNULATION_SUPPRESSION_MS } from '../../core/db/annulation';
import { compterReferencesEntrantes, type ReferencesEntrantes } from '../liste/references-entrantes';
import { chargerFiches, type SourceFiches } from './chargement';
import type { ActionCouches, DemandeSuppression } from './couches';
import { supprimerDansModule, type ContexteEnregistrement } from './enregistrement';
import { MESSAGES_ROLE } from './messages-role';

export interface ParametresSuppression {
  module: DefinitionModule;
  role: string;
  fiches: Fiche[];
  confirmation: DemandeSuppression | null;
  idFicheAffichee: string | null;
  couches: Dispatch<ActionCouches>;
  contexte(): ContexteEnregistrement;
  source(): SourceFiches;
  recharger(): Promise<void>;
  afficherMessage(texte: string): void;
  deselectionner(ids: string[]): void;
  retourListe(): void;
  surDonneesChangees(): void;
}

export function useSuppressionModule(p: ParametresSuppression) {
  const { module } = p;
  // The records of the last deletion on the main device, while its "Annuler" is offered.
  const [suppressionAnnulable, setSuppressionAnnulable] = useState<Fiche[] | null>(null);
  useEffect(() => {
    if (!suppressionAnnulable) return;
    const minuterie = window.setTimeout(() => setSuppressionAnnulable(null), DELAI_ANNULATION_SUPPRESSION_MS);
    return () => window.clearTimeout(minuterie);
  }, [suppressionAnnulable]);

  /** How many records of other modules name the ones to delete; nothing counted when a table cannot be read. */
  const compterReferences = async (ids: string[]): Promise<ReferencesEntrantes[]> => {
    try {
      const source = p.source();
      const modules = CATALOGUE_MODULES.filter((m) =>
        m.champs.some((c) => c.type === 'reference' && c.reference === module.table),
      );
      const tables: Record<string, Fiche[]> = {};
      for (const m of modules) tables[m.table] = (await chargerFiches(source, m)).fiches;
      return compterReferencesEntrantes(
        module,
        p.fiches.filter((f) => ids.includes(f.id)),
        modules,
        tables,
      );
    } catch {
      return [];
    }
  };

  const demanderSuppression = (ids: string[], libelle: string) => {
    p.couches({ type: 'actions-ligne', id: null });
    if (!droitsRole(p.role).peutSupprimer) {
      p.afficherMessage(MESSAGES_ROLE.suppression);
      return;
    }
    p.couches({ type: 'confirmation', demande: { ids, libelle } });
    void compterReferences(ids).then((references) => p.couches({ type: 'references-comptees', ids, references }));
  };

  const confirmerSuppression = async () => {
    const demande = p.confirmation;
    if (!demande || !droitsRole(p.role).peutSupprimer) return;
    const supprimees = p.fiches.filter((f) => demande.ids.includes(f.id));
    const contexte = p.contexte();
    const resultat = await supprimerDansModule(contexte, module.table, demande.ids);
    p.couches({ type: 'confirmation', demande: null });
    await p.recharger();
    p.afficherMessage(resultat.message);
    // Undo is offered where the records were deleted for good here: the main device, outside training.
    const annulable = resultat.ok && !contexte.clientLan && !contexte.formation && supprimees.length > 0;
    setSuppressionAnnulable(annulable ? supprimees : null);
    if (resultat.ok) {
      p.deselectionner(demande.ids);
      if (p.idFicheAffichee !== null && demande.ids.includes(p.idFicheAffichee)) p.retourListe();
      p.surDonneesChangees();
    }
  };

  const annulerDerniereSuppression = async () => {
    const fichesSupprimees = suppressionAnnulable;
    setSuppressionAnnulable(null);
    if (!fichesSupprimees) return;
    const contexte = p.contexte();
    let texte: string;
    try {
      const n = await annulerSuppression(contexte.base, module.table, fichesSupprimees, contexte.utilisateur);
      texte = `Suppression annulée : ${n} fiche(s) restaurée(s).`;
    } catch (erreur) {
      texte = messageErreurBase(erreur);
    }
    await p.recharger();
    p.afficherMessage(texte);
    p.surDonneesChangees();
  };

  return {
    demanderSuppression,
    confirmerSuppression,
    suppressionAnnulable: suppressionAnnulable !== null,
    annulerDerniereSuppression,
  };
}
