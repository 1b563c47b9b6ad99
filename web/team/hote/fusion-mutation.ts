// A collaborator's change applied on the main device. The LAN host accepted it
// over its copy of the record (the change's base); when this device changed the
// record since that copy was published, the two are merged field by field: the
// fields only one side changed are kept from that side. Fields both changed keep
// this device's value and are handed to the owner's conflict dialog, whose
// collaborator is told at his next refresh that his value was replaced.
import { typerFicheDeTable } from '../../core/catalogue/typage';
import { enregistrerFiche, type BaseLocale } from '../../core/db';
import { fusionnerTroisVoies, groupesDeTable, memesValeurs } from '../../core/db/fusion-champs';
import { champsSysteme, type EntreeConflit } from '../../data/sync-comparaison';

type Ligne = Record<string, unknown>;

/** Inside a transaction over the table, `journal` and `meta`; returns the conflict left to the owner, if any. */
export async function appliquerUpsertLan(
  base: BaseLocale,
  table: string,
  record: Ligne,
  baseHote: Ligne | null,
  auteur: string,
): Promise<EntreeConflit | null> {
  const stockee = baseHote ? await base.tableModule(table).get(String(record.id)) : undefined;
  const groupe = groupesDeTable(table);
  // No base (an older host or batch), a new record, a change already applied, or nothing changed here.
  if (
    !baseHote ||
    !stockee ||
    stockee.op_uuid === record.op_uuid ||
    memesValeurs(stockee, typerFicheDeTable(table, baseHote), groupe)
  ) {
    await enregistrerFiche(base, table, record, auteur, false);
    return null;
  }
  const fusion = fusionnerTroisVoies(
    typerFicheDeTable(table, baseHote),
    stockee,
    typerFicheDeTable(table, record),
    groupe,
  );
  await enregistrerFiche(base, table, { ...champsSysteme(record), ...fusion.valeurs }, auteur, false);
  if (fusion.conflits.length === 0) return null;
  return {
    table,
    id: String(record.id),
    local: stockee,
    distant: record,
    source: 'wifi',
    base: baseHote,
    champs: fusion.conflits,
  };
}
