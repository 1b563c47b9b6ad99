// The start-up notice "N échéances en retard", once per day per account, with a link to the
// deadline screen. The records are read only when the account has not seen it today.
import { useEffect, useState } from 'react';
import { dateDuJour } from '../core/dates/dates';
import { obtenirBaseLocale } from '../core/db';
import { useShell } from '../core/ecran/contexte';
import { DEVISE_PAR_DEFAUT } from '../core/montants';
import { stockageLocal } from '../core/stockage';
import { useEquipe, useEtatClient } from '../team/ecrans/contexte-equipe';
import { avisDuJour, marquerAvisVu } from './avis';
import { jourDuJour } from './jours';
import { lireTablesModules } from './lecture';
import { calculerEcheances } from './regles';

export interface ProprietesAvis {
  compteId: string;
  /** On the deadline screen itself the notice has nothing to add. */
  masque: boolean;
  ouvrirEcheances(): void;
}

export function AvisEcheances({ compteId, masque, ouvrirEcheances }: ProprietesAvis) {
  const s = useShell();
  const client = useEquipe()?.client ?? null;
  const tablesClient = useEtatClient(client)?.tables ?? null;
  const [avis, setAvis] = useState<string | null>(null);
  const [verifie, setVerifie] = useState<string | null>(null);
  const devise = s.structure.devise || DEVISE_PAR_DEFAUT;

  useEffect(() => {
    const aujourdhui = dateDuJour();
    if (verifie === compteId) return;
    // Already seen today: nothing to read.
    if (avisDuJour(stockageLocal(), compteId, aujourdhui, 1) === null) {
      setVerifie(compteId);
      return;
    }
    if (client && !tablesClient) return;
    let annule = false;
    (client ? Promise.resolve(tablesClient ?? {}) : lireTablesModules(obtenirBaseLocale()))
      .then((tables) => {
        if (annule) return;
        const enRetard = calculerEcheances({ tables, aujourdhui: jourDuJour(), devise }).filter((e) => e.severite === 'En retard').length;
        const texte = avisDuJour(stockageLocal(), compteId, aujourdhui, enRetard);
        setVerifie(compteId);
        if (texte) {
          setAvis(texte);
          marquerAvisVu(stockageLocal(), compteId, aujourdhui);
        }
      })
      .catch(() => {
        if (!annule) setVerifie(compteId);
      });
    return () => {
      annule = true;
    };
  }, [compteId, verifie, client, tablesClient, devise]);

  if (!avis || masque) return null;
  return (
    <div className="zephal-info zephal-avis-echeances" role="status" data-testid="avis-echeances">
      <span>
        <strong>{avis}</strong>
      </span>
      <span className="zephal-avis-echeances-actions">
        <button
          type="button"
          className="zephal-btn"
          data-testid="avis-echeances-ouvrir"
          onClick={() => {
            setAvis(null);
            ouvrirEcheances();
          }}
        >
          Voir les échéances
        </button>
        <button type="button" className="zephal-btn discret" data-testid="avis-echeances-fermer" onClick={() => setAvis(null)}>
          Fermer
        </button>
      </span>
    </div>
  );
}
