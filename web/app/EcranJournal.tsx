// Audit journal screen: the 80 most recent entries and the chain verification.
import { useEffect, useState } from 'react';
import { obtenirBaseLocale, type BaseLocale } from '../core/db';
import { estTableModule, moduleParTable } from '../core/catalogue';
import { designationCible } from '../core/catalogue/designation';
import type { ValeursFiche } from '../core/catalogue/types';
import { lireDernieresEntrees, type EntreeJournal } from '../core/journal/journal';
import { verifierJournalHorsInterface } from '../core/journal/verification-hors-interface';

/** "2026-12-01T02:08:58.346Z" → "2026-12-01 02:08:58". */
export const horodatageAffiche = (horodatage: string) => horodatage.replace('T', ' ').slice(0, 19);

/** The stored records named by the entries' targets, by "{table}:{id}". */
async function lireFichesCitees(
  base: BaseLocale,
  entrees: readonly EntreeJournal[],
): Promise<Map<string, ValeursFiche>> {
  const idsParTable = new Map<string, Set<string>>();
  for (const { cible } of entrees) {
    const separateur = cible.indexOf(':');
    const table = cible.slice(0, separateur);
    if (separateur < 0 || !estTableModule(table)) continue;
    idsParTable.set(table, (idsParTable.get(table) ?? new Set()).add(cible.slice(separateur + 1)));
  }
  const fiches = new Map<string, ValeursFiche>();
  for (const [table, ids] of idsParTable) {
    const lues = await base.tableModule(table).bulkGet([...ids]);
    for (const f of lues) if (f) fiches.set(`${table}:${f.id}`, f);
  }
  return fiches;
}

export function EcranJournal() {
  const [entrees, setEntrees] = useState<EntreeJournal[]>([]);
  // The records the entries name, read once, so that targets show their reference and not an id.
  const [fiches, setFiches] = useState<Map<string, ValeursFiche>>(new Map());
  const [resultat, setResultat] = useState('');
  const [verification, setVerification] = useState(false);

  useEffect(() => {
    let annule = false;
    const base = obtenirBaseLocale();
    lireDernieresEntrees(base)
      .then(async (lues) => {
        if (annule) return;
        setEntrees(lues);
        setFiches(await lireFichesCitees(base, lues).catch(() => new Map()));
      })
      .catch(() => undefined);
    return () => {
      annule = true;
    };
  }, []);

  const verifier = async () => {
    setVerification(true);
    try {
      const r = await verifierJournalHorsInterface(obtenirBaseLocale());
      setResultat(
        r.intact
          ? r.branches
            ? `Chaîne SHA-256 intacte (${r.total} entrées, ${r.branches} branches : journaux écrits à part puis réunis).`
            : `Chaîne SHA-256 intacte (${r.total} entrées).`
          : `Anomalie détectée à l'index ${r.anomalieIndex}.`,
      );
    } catch {
      setResultat('Vérification impossible : la base de données locale ne répond pas.');
    } finally {
      setVerification(false);
    }
  };

  return (
    <section className="zephal-ecran" data-testid="ecran-journal">
      <div className="zephal-ecran-entete">
        <h2 className="zephal-ecran-titre">Journal d'audit chaîné (SHA-256)</h2>
        <button
          type="button"
          className="zephal-btn primaire"
          data-testid="btn-verifier-journal"
          disabled={verification}
          onClick={verifier}
        >
          Vérifier l'intégrité SHA-256
        </button>
      </div>
      {resultat && (
        <p className="zephal-info" role="status" data-testid="resultat-journal">
          {resultat}
        </p>
      )}
      <div className="zephal-table-defilante zephal-card" tabIndex={0} role="region" aria-label="Entrées du journal">
        <table className="zephal-table">
          <thead>
            <tr>
              <th>Horodatage UTC</th>
              <th>Utilisateur</th>
              <th>Action</th>
              <th>Cible</th>
              <th>Empreinte</th>
            </tr>
          </thead>
          <tbody>
            {entrees.map((e) => (
              <tr key={e.id}>
                <td>{horodatageAffiche(e.horodatage)}</td>
                <td>{e.utilisateur}</td>
                <td>{e.action}</td>
                <td>{designationCible(e.cible, moduleParTable, (table, id) => fiches.get(`${table}:${id}`))}</td>
                <td>
                  <code>{e.hash_courant.slice(0, 12)}</code>
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </section>
  );
}
