// The dashboard's figures for the screens: the records of the five modules (the local database, or on
// a LAN client the host's last snapshot) turned into trip cards and deadline items.
import { useEffect, useMemo, useState } from 'react';
import { obtenirBaseLocale } from '../core/db';
import { useShell } from '../core/ecran/contexte';
import { DEVISE_PAR_DEFAUT } from '../core/montants';
import { useEquipe, useEtatClient } from '../team/ecrans/contexte-equipe';
import { jourDuJour } from './jours';
import { lireTablesModules, type TablesModules } from './lecture';
import { calculerTableau, type Tableau } from './tableau';

const marquer = (nom: string) => {
  try {
    performance.mark(nom);
  } catch {
    // Marks only serve the benchmark.
  }
};

/** Null while the records are being read for the first time. */
export function useTableau(): Tableau | null {
  const s = useShell();
  const client = useEquipe()?.client ?? null;
  const tablesClient = useEtatClient(client)?.tables ?? null;
  const [tablesLocales, setTablesLocales] = useState<TablesModules | null>(null);

  // The shell's counts change after every save, import, deletion and LAN pull: read again then.
  useEffect(() => {
    if (client) return;
    let annule = false;
    marquer('zephal-tableau-lecture');
    lireTablesModules(obtenirBaseLocale())
      .then((tables) => {
        marquer('zephal-tableau-lu');
        if (!annule) setTablesLocales(tables);
      })
      .catch(() => {
        // An unreadable database shows no cards rather than stale ones.
        if (!annule) setTablesLocales({});
      });
    return () => {
      annule = true;
    };
  }, [client, s.comptages]);

  const tables = client ? (tablesClient ?? {}) : tablesLocales;
  const devise = s.structure.devise || DEVISE_PAR_DEFAUT;
  return useMemo(() => {
    if (!tables) return null;
    const tableau = calculerTableau({ tables, aujourdhui: jourDuJour(), devise });
    marquer('zephal-tableau-calcule');
    return tableau;
  }, [tables, devise]);
}
