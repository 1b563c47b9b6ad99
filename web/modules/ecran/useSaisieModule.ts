// The module screen's record form: its values and errors, the new record's draft, and one save at a
// time through the module's save path.
import { useCallback, useEffect, useRef, useState } from 'react';
import { stockageLocal } from '../../core/stockage';
import { droitsRole } from '../../core/roles';
import { calculerChamps } from '../../core/catalogue/champs';
import type { DefinitionModule, ValeursFiche } from '../../core/catalogue/types';
import type { Fiche } from '../../core/db';
import {
  ecrireBrouillon,
  ficheAEnregistrer,
  lireBrouillon,
  supprimerBrouillon,
  validerFormulaire,
  valeursFicheExistante,
  valeursNouvelleFiche,
  versionDeBase,
} from '../formulaire';
import { enregistrerDansModule, type ContexteEnregistrement } from './enregistrement';
import { MESSAGES_ROLE } from './messages-role';

export interface EtatFormulaire {
  /** None for a new record. */
  idEdite?: string;
  versionBase?: number;
  /** The record as it was when the edit started: the base of a field-by-field merge. */
  base?: Fiche;
  valeurs: ValeursFiche;
  erreurs: Record<string, string>;
  nonEnregistre: boolean;
}

export interface ParametresSaisie {
  module: DefinitionModule;
  role: string;
  formation: boolean;
  contexte(): ContexteEnregistrement;
  afficherMessage(texte: string): void;
  /** Reads the list again (before the success message shows, so that both appear together). */
  recharger(): Promise<void>;
  /** Puts a record just written to this device's database at the head of the list, without reading the table. */
  placerEnregistree?(fiche: Fiche): void;
  /** Leaves the form for the list. */
  fermer(): void;
  /** The unsaved-input question is answered (by saving or by an error shown in the form). */
  fermerQuestion(): void;
  surDonneesChangees(): void;
}

export function useSaisieModule(p: ParametresSaisie) {
  const { module, formation } = p;
  const [formulaire, setFormulaire] = useState<EtatFormulaire | null>(null);
  // One save at a time per form: a second click while the first is written would create a copy.
  const [enregistrementEnCours, setEnregistrementEnCours] = useState(false);
  const verrou = useRef(false);

  const ouvrirNouvelle = () => {
    const brouillon = lireBrouillon(stockageLocal(), module.id, formation);
    setFormulaire({ valeurs: valeursNouvelleFiche(module, brouillon), erreurs: {}, nonEnregistre: false });
  };
  const ouvrirExistante = (fiche: Fiche) =>
    setFormulaire({
      idEdite: fiche.id,
      versionBase: versionDeBase(fiche),
      base: fiche,
      valeurs: valeursFicheExistante(module, fiche),
      erreurs: {},
      nonEnregistre: false,
    });
  const vider = useCallback(() => setFormulaire(null), []);

  const changerChamp = useCallback(
    (cle: string, valeur: unknown) => {
      setFormulaire((f) =>
        f ? { ...f, valeurs: calculerChamps(module, { ...f.valeurs, [cle]: valeur }), nonEnregistre: true } : f,
      );
    },
    [module],
  );

  // A new record's draft follows every change of its form.
  useEffect(() => {
    if (formulaire && formulaire.idEdite === undefined && formulaire.nonEnregistre) {
      ecrireBrouillon(stockageLocal(), module.id, formation, formulaire.valeurs);
    }
  }, [formulaire, module.id, formation]);

  const enregistrerUneFois = async (f: EtatFormulaire): Promise<boolean> => {
    if (!droitsRole(p.role).peutEcrire) {
      p.afficherMessage(MESSAGES_ROLE.enregistrement);
      return false;
    }
    const valeurs = calculerChamps(module, f.valeurs);
    const erreurs = validerFormulaire(module, valeurs);
    if (Object.keys(erreurs).length > 0) {
      p.afficherMessage('');
      setFormulaire((courant) => (courant ? { ...courant, erreurs } : courant));
      p.fermerQuestion();
      return false;
    }
    setFormulaire((courant) => (courant ? { ...courant, erreurs: {} } : courant));
    const nouvelle = f.idEdite === undefined;
    const resultat = await enregistrerDansModule(
      p.contexte(),
      module.table,
      ficheAEnregistrer(module, valeurs, f.idEdite),
      f.versionBase,
      f.base,
    );
    p.fermerQuestion();
    if (!resultat.ok) {
      p.afficherMessage(resultat.message || 'Enregistrement non appliqué.');
      if (resultat.conflit) p.fermer();
      return false;
    }
    if (nouvelle) supprimerBrouillon(stockageLocal(), module.id, formation);
    // A local save returns the stored record: reading a table of years again would hold the message for seconds.
    const ctx = p.contexte();
    const local = !ctx.clientLan || ctx.formation;
    if (local && resultat.fiche && p.placerEnregistree) p.placerEnregistree(resultat.fiche);
    else await p.recharger();
    p.afficherMessage(
      resultat.message || (nouvelle ? 'Enregistrement créé avec succès.' : 'Modifications enregistrées.'),
    );
    p.fermer();
    p.surDonneesChangees();
    return true;
  };

  const enregistrer = async (): Promise<boolean> => {
    if (!formulaire || verrou.current) return false;
    verrou.current = true;
    setEnregistrementEnCours(true);
    try {
      return await enregistrerUneFois(formulaire);
    } finally {
      verrou.current = false;
      setEnregistrementEnCours(false);
    }
  };

  // Abandoning means it: the draft goes too, so the next new form starts fresh.
  const abandonner = () => {
    if (formulaire?.idEdite === undefined) supprimerBrouillon(stockageLocal(), module.id, formation);
    p.fermer();
  };

  return {
    formulaire,
    ouvrirNouvelle,
    ouvrirExistante,
    vider,
    changerChamp,
    enregistrer,
    enregistrementEnCours,
    abandonner,
  };
}
