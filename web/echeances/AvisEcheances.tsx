// The start-up notice "N échéances en retard", once per day per account, with a link to the
// deadline screen. The records are read only when the account has not seen it today.
import { useEffect, useState } from 'react';
import { dateDuJour } from '../core/dates/dates';
import { useShell } from '../core/ecran/contexte';
import { DEVISE_PAR_DEFAUT } from '../core/montants';
import { stockageLocal } from '../core/stockage';
import { useEquipe, useEtatClient } from '../team/ecrans/contexte-equipe';
import { avisDuJour, marquerAvisVu } from './avis';
import { jourDuJour } from './jours';
import { texteEnRetard } from './sorties';
import { lireTablesPartagees, relacherTablesPartagees, tableauDe, useTableau } from './useTableau';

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
    // The same read and computation as the dashboard's cards, made once for both.
    (client ? Promise.resolve(tablesClient ?? {}) : lireTablesPartagees(s.comptages))
      .then((tables) => {
        if (annule) return;
        const enRetard = tableauDe(tables, jourDuJour(), devise).comptes['En retard'];
        relacherTablesPartagees();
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
  }, [compteId, verifie, client, tablesClient, devise, s.comptages]);

  if (!avis || masque) return null;
  return <AvisOuvert texteInitial={avis} fermer={() => setAvis(null)} ouvrirEcheances={ouvrirEcheances} />;
}

/**
 * The open notice. Its count is the dashboard's own (the same computation as the chips and cards, read
 * again after every change), so that an item done meanwhile leaves it; it goes once nothing is late.
 */
function AvisOuvert({
  texteInitial,
  fermer,
  ouvrirEcheances,
}: {
  texteInitial: string;
  fermer(): void;
  ouvrirEcheances(): void;
}) {
  const tableau = useTableau();
  const enRetard = tableau?.comptes['En retard'];
  if (enRetard === 0) return null;
  const avis = enRetard === undefined ? texteInitial : texteEnRetard(enRetard);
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
            fermer();
            ouvrirEcheances();
          }}
        >
          Voir les échéances
        </button>
        <button type="button" className="zephal-btn discret" data-testid="avis-echeances-fermer" onClick={fermer}>
          Fermer
        </button>
      </span>
    </div>
  );
}
