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

/**
 * With years of data a read of the five tables and its computation take seconds: the home cards, the
 * late-items notice and the deadline screen share one of each per change of the shell's counts (which
 * every write renews). The read is kept while a screen shows it, and dropped after.
 */
let lecture: { cle: unknown; promesse: Promise<TablesModules> } | null = null;
let lecteurs = 0;

export function lireTablesPartagees(cle: unknown): Promise<TablesModules> {
  if (lecture && lecture.cle === cle) return lecture.promesse;
  marquer('zephal-tableau-lecture');
  const promesse = lireTablesModules(obtenirBaseLocale()).then((tables) => {
    marquer('zephal-tableau-lu');
    return tables;
  });
  lecture = { cle, promesse };
  promesse.catch(() => {
    if (lecture?.promesse === promesse) lecture = null;
  });
  return promesse;
}

/** For a one-off reader: the read is dropped unless a screen shows the dashboard. */
export function relacherTablesPartagees(): void {
  if (lecteurs === 0) lecture = null;
}

const calculs = new WeakMap<object, Map<string, Tableau>>();

/** The dashboard of these tables, computed once per day and currency. */
export function tableauDe(tables: TablesModules, aujourdhui: number, devise: string): Tableau {
  let parCle = calculs.get(tables);
  if (!parCle) calculs.set(tables, (parCle = new Map()));
  const cle = `${aujourdhui}|${devise}`;
  let tableau = parCle.get(cle);
  if (!tableau) {
    tableau = calculerTableau({ tables, aujourdhui, devise });
    parCle.set(cle, tableau);
    marquer('zephal-tableau-calcule');
  }
  return tableau;
}

/** Null while the records are being read for the first time. */
export function useTableau(): Tableau | null {
  const s = useShell();
  const client = useEquipe()?.client ?? null;
  const tablesClient = useEtatClient(client)?.tables ?? null;
  const [tablesLocales, setTablesLocales] = useState<TablesModules | null>(null);

  useEffect(() => {
    lecteurs++;
    return () => {
      if (--lecteurs === 0) lecture = null;
    };
  }, []);

  // The shell's counts change after every save, import, deletion and LAN pull: read again then.
  useEffect(() => {
    if (client) return;
    let annule = false;
    lireTablesPartagees(s.comptages)
      .then((tables) => {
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

  const devise = s.structure.devise || DEVISE_PAR_DEFAUT;
  return useMemo(() => {
    const tables = client ? (tablesClient ?? {}) : tablesLocales;
    if (!tables) return null;
    return tableauDe(tables, jourDuJour(), devise);
  }, [client, tablesClient, tablesLocales, devise]);
}
