// Runs the database, record and journal code in the browser's own IndexedDB
// and reports what it observed; base-locale.e2e.ts checks the reports.
import {
  BaseLocale,
  NOM_BASE,
  appliquerTombstones,
  effacerExemples,
  enregistrerFiche,
  genererExemples,
  lireTombstones,
  supprimerFiches,
} from '../../core/db';
import { nouvelUuid } from '../../core/crypto/aleatoire';
import { simulerPanneJournal } from '../../core/db/panne-de-test';
import { empreinteSha256, verifierJournal } from '../../core/journal/journal';

const TABLE = 'voyages_projets';

async function actions(base: BaseLocale): Promise<string[]> {
  return (await base.journal.orderBy('horodatage').toArray()).map((e) => `${e.action} ${e.details}`);
}

const essai = {
  async environnement() {
    return {
      securise: window.isSecureContext,
      subtle: Boolean(globalThis.crypto?.subtle),
      randomUUID: typeof globalThis.crypto?.randomUUID === 'function',
      empreinte: await empreinteSha256('Préparatifs | été — 🇨🇬'),
      uuid: nouvelUuid(),
    };
  },

  async parcours(nom: string) {
    const base = new BaseLocale({ nom });
    const exemples = [await genererExemples(base, 'proprietaire'), await genererExemples(base, 'proprietaire')];

    const a = await enregistrerFiche(base, TABLE, { id: 'v1', op_uuid: 'op-1', destination: 'Lomé' }, 'awa');
    const b = await enregistrerFiche(base, TABLE, { id: 'v1', op_uuid: 'op-1', destination: 'Accra' }, 'awa');
    await new Promise((r) => setTimeout(r, 5));
    const c = await enregistrerFiche(base, TABLE, { id: 'v1', statut: 'Effectué' }, 'awa');
    const supprimes = await supprimerFiches(base, TABLE, ['v1', 'absent'], 'kofi');
    const tombstonesApresSuppression = (await lireTombstones(base)).length;
    const d = await enregistrerFiche(base, TABLE, { id: 'v1' }, 'awa');
    const tombstonesApresReecriture = (await lireTombstones(base)).map((t) => t.id);
    const avantFormation = (await actions(base)).length;
    const e = await enregistrerFiche(base, TABLE, { id: 'absent' }, 'apprenant', true);
    const apresFormation = (await actions(base)).length;

    await Promise.all(
      Array.from({ length: 40 }, (_, i) => enregistrerFiche(base, 'budget_voyage', { designation: `m${i}` }, 'awa')),
    );
    const appliques = await appliquerTombstones(
      base,
      [
        { table: TABLE, id: 'ex-module1-3', deleted_at: new Date().toISOString(), deleted_by: 'pair' },
        { table: 'inconnue', id: 'x', deleted_at: new Date().toISOString(), deleted_by: 'pair' },
      ],
      'proprietaire',
    );
    const effaces = await effacerExemples(base, 'proprietaire');
    const verification = await verifierJournal(base);
    const journal = (await actions(base)).slice(0, 8);

    const quatrieme = (await base.journal.orderBy('horodatage').toArray())[3];
    await base.journal.update(quatrieme.id, { details: 'version=99' });
    const falsifie = await verifierJournal(base);

    const resultat = {
      exemples,
      versions: [
        a.version_enregistrement,
        b.version_enregistrement,
        c.version_enregistrement,
        d.version_enregistrement,
      ],
      idempotent: JSON.stringify(a) === JSON.stringify(b),
      creeLeGarde: c.cree_le === a.cree_le && c.modifie_le !== a.modifie_le,
      supprimes,
      tombstonesApresSuppression,
      tombstonesApresReecriture,
      formation: {
        version: e.version_enregistrement,
        est_formation: e.est_formation,
        journalInchange: avantFormation === apresFormation,
      },
      budget: await base.tableModule('budget_voyage').count(),
      appliques,
      effaces,
      tombstones: (await lireTombstones(base)).map((t) => `${t.table}|${t.id}`),
      actions: journal,
      verification,
      falsifie,
    };
    base.close();
    await BaseLocale.delete(nom);
    return resultat;
  },

  /** A write that fails inside its transaction must leave record, tombstones and journal as they were. */
  async panne(nom: string) {
    const base = new BaseLocale({ nom });
    const panne = simulerPanneJournal(base);
    for (const id of ['a', 'b']) await enregistrerFiche(base, TABLE, { id, statut: 'ancien' }, 'awa');
    await supprimerFiches(base, TABLE, ['a'], 'awa');
    const etat = async () =>
      JSON.stringify([
        await base.tableModule(TABLE).toArray(),
        await lireTombstones(base),
        await base.journal.toArray(),
      ]);
    const avant = await etat();
    panne.actif = true;
    const erreurs: string[] = [];
    for (const operation of [
      () => enregistrerFiche(base, TABLE, { id: 'a', statut: 'neuf' }, 'awa'),
      () => enregistrerFiche(base, TABLE, { id: 'b', statut: 'neuf' }, 'awa'),
      () => supprimerFiches(base, TABLE, ['b'], 'awa'),
    ]) {
      try {
        await operation();
        erreurs.push('aucune');
      } catch (erreur) {
        erreurs.push(String((erreur as Error).message));
      }
    }
    panne.actif = false;
    const inchange = (await etat()) === avant;
    base.close();
    await BaseLocale.delete(nom);
    return { erreurs, inchange };
  },

  /** Writes into the application's own database, to be read again after a reload. */
  async ecrireApplication() {
    const base = new BaseLocale();
    const fiche = await enregistrerFiche(base, TABLE, { destination: 'Kinshasa' }, 'proprietaire');
    base.close();
    return fiche.id;
  },

  async lireApplication(id: string) {
    const noms = (await indexedDB.databases()).map((d) => d.name);
    const base = new BaseLocale();
    const fiche = await base.tableModule(TABLE).get(id);
    const verification = await verifierJournal(base);
    base.close();
    return { noms, nomBase: NOM_BASE, destination: fiche?.destination, verification };
  },
};

export type EssaiBaseLocale = typeof essai;
(window as unknown as { __essai: EssaiBaseLocale }).__essai = essai;
document.getElementById('root')!.textContent = 'Base locale prête';
