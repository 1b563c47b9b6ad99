import { afterEach, describe, expect, it } from 'vitest';
import { IDBFactory, IDBKeyRange } from 'fake-indexeddb';
import { BaseLocale } from '../db/base-locale';
import { enregistrerFiche, supprimerFiches } from '../db/fiches';
import { simulerPanneJournal } from '../db/panne-de-test';
import type { EtatCopieDurable } from '../hote';
import { CopieSimulee } from './copie-simulee-de-test';
import { verifierJournal } from '../journal/journal';
import { EmetteurCopie, deciderDemarrage, reprendreCopie } from './emetteur';
import { reconstruireDepuisCopie } from './reconstruction';

const TABLE = 'voyages_projets';
const bases: BaseLocale[] = [];

function nouvelleBase(): BaseLocale {
  const base = new BaseLocale({ indexedDB: new IDBFactory(), IDBKeyRange, copieDurable: true });
  bases.push(base);
  return base;
}

afterEach(() => {
  for (const base of bases.splice(0)) base.close();
});

describe('boîte d’envoi de la copie durable', () => {
  it('records each committed write in the same transaction, and nothing for a failed one', async () => {
    const base = nouvelleBase();
    const panne = simulerPanneJournal(base);
    const fiche = await enregistrerFiche(base, TABLE, { destination: 'Lomé' }, 'awa');
    const apresCreation = await base.envois.toArray();
    // The record, its journal entry, and whatever meta the write touched.
    expect(apresCreation.map((e) => e.magasin)).toContain(TABLE);
    expect(apresCreation.map((e) => e.magasin)).toContain('journal');
    expect(apresCreation.find((e) => e.magasin === TABLE)?.valeur).toMatchObject({ id: fiche.id, destination: 'Lomé' });

    panne.actif = true;
    await expect(enregistrerFiche(base, TABLE, { destination: 'Accra' }, 'awa')).rejects.toThrow();
    panne.actif = false;
    expect(await base.envois.count()).toBe(apresCreation.length);

    await supprimerFiches(base, TABLE, [fiche.id], 'awa');
    await base.parametres.put({ cle: 'p', valeur: 1 });
    await base.parametres.clear();
    const fin = await base.envois.toArray();
    expect(fin).toContainEqual(expect.objectContaining({ magasin: TABLE, cle: fiche.id, valeur: null }));
    expect(fin.at(-1)).toMatchObject({ magasin: 'parametres', cle: 'p', valeur: null });
    // Sequence numbers only go up.
    const sequences = fin.map((e) => e.sequence!);
    expect([...sequences].sort((a, b) => a - b)).toEqual(sequences);
  });
});

describe('émetteur de la copie durable', () => {
  it('sends, empties the outbox on acknowledgement, and sends again after a failure', async () => {
    const base = nouvelleBase();
    const copie = new CopieSimulee();
    const etats: string[] = [];
    const emetteur = new EmetteurCopie(base, (e) => etats.push(e.etat), copie.invoquer);
    await enregistrerFiche(base, TABLE, { id: 'v1', destination: 'Lomé' }, 'awa');
    copie.enPanne = true;
    await emetteur.signaler();
    expect(etats.at(-1)).toBe('indisponible');
    expect(await base.envois.count()).toBeGreaterThan(0);

    copie.enPanne = false;
    await enregistrerFiche(base, TABLE, { id: 'v2', destination: 'Accra' }, 'awa');
    await emetteur.signaler();
    expect(etats.at(-1)).toBe('a-jour');
    expect(await base.envois.count()).toBe(0);
    expect(
      copie
        .magasin(TABLE)
        .map((f) => f.destination)
        .sort(),
    ).toEqual(['Accra', 'Lomé']);
  });

  it('resends everything to a copy that is behind (a new file), then follows on', async () => {
    const base = nouvelleBase();
    const emetteur = new EmetteurCopie(base, () => {}, new CopieSimulee().invoquer);
    await enregistrerFiche(base, TABLE, { id: 'v1', destination: 'Lomé' }, 'awa');
    await emetteur.signaler();

    // The copy's file was replaced by an empty one.
    const neuve = new CopieSimulee();
    const suite = new EmetteurCopie(base, () => {}, neuve.invoquer);
    await enregistrerFiche(base, TABLE, { id: 'v2', destination: 'Accra' }, 'awa');
    await suite.signaler();
    expect(neuve.magasin(TABLE)).toHaveLength(2);
    expect(neuve.magasin('journal')).toHaveLength(await base.journal.count());
    expect(await base.envois.count()).toBe(0);
  });
});

describe('reconstruction depuis la copie durable', () => {
  it('rebuilds an empty database, journal verified, and numbers its writes after the copy', async () => {
    const origine = nouvelleBase();
    const copie = new CopieSimulee();
    for (let i = 0; i < 30; i += 1)
      await enregistrerFiche(origine, TABLE, { id: `v${i}`, destination: `Ville ${i}` }, 'awa');
    await reprendreCopie(origine, copie.invoquer);
    const revision = copie.revision;

    const vide = nouvelleBase();
    const resultat = await reconstruireDepuisCopie(vide, revision, copie.invoquer);
    expect(resultat.journalIntegre).toBe(true);
    expect(await vide.table(TABLE).count()).toBe(30);
    expect((await verifierJournal(vide)).intact).toBe(true);
    expect(await vide.envois.count()).toBe(0);

    await enregistrerFiche(vide, TABLE, { id: 'nouvelle', destination: 'Dakar' }, 'awa');
    expect((await vide.envois.orderBy(':id').first())?.sequence).toBe(revision + 1);
    await new EmetteurCopie(vide, () => {}, copie.invoquer).signaler();
    expect(copie.magasin(TABLE)).toHaveLength(31);
  });

  it('chooses what start-up does from both revisions', () => {
    const copie = (revision: number, origine: string, enregistrements = 5): EtatCopieDurable => ({
      disponible: true,
      chemin: '/copie',
      derniereModification: '2026-12-14T06:00:00Z',
      tailleOctets: 0,
      revision,
      origine,
      enregistrements,
      comptages: { comptes: enregistrements > 0 ? 1 : 0 },
    });
    const web = (revisionAccusee: number, revision = revisionAccusee, vide = false) => ({
      vide,
      origine: 'a',
      revisionAccusee,
      revision,
    });
    const cas: [ReturnType<typeof web>, EtatCopieDurable, string][] = [
      [web(0, 0, true), copie(9, 'b'), 'recuperer'],
      [web(0, 0, true), copie(0, '', 0), 'envoyer'],
      [web(5), copie(9, 'b'), 'rattraper'],
      [web(9, 12), copie(9, 'a'), 'envoyer'],
      [web(9), copie(4, 'a'), 'reprendre'],
      [web(3), copie(0, '', 0), 'reprendre'],
      [web(3), { disponible: false, chemin: '/c', raison: 'disque plein' }, 'indisponible'],
    ];
    for (const [w, c, attendu] of cas) expect(deciderDemarrage(w, c)).toBe(attendu);
  });
});
