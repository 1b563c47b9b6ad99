// Export and restore against the application's own database class (Dexie over
// fake-indexeddb), with the file checked by Node's crypto.
import { createDecipheriv, pbkdf2Sync } from 'node:crypto';
import { describe, expect, it, vi } from 'vitest';
import { enregistrerFiche, supprimerFiches, type BaseLocale } from '../../core/db';
import { nouvelleBaseDeTest } from '../../core/db/base-de-test';
import { simulerPanneJournal } from '../../core/db/panne-de-test';
import { lireTombstones } from '../../core/db/tombstones';
import { TABLES_MODULES } from '../../core/catalogue';
import { verifierJournal } from '../../core/journal/journal';
import { MESSAGE_SAUVEGARDE_INVALIDE, type FichierSauvegarde } from './fichier';
import { exporterSauvegardeLocale, messageRestauration, restaurerSauvegardeLocale } from './sauvegarde-locale';

const PHRASE = 'voyage-2026';
const STRUCTURE = { nomOrganisme: 'Agence Élan', devise: 'FCFA', logoDataUrl: 'data:image/png;base64,iVBORw0KGgo=' };
const MAINTENANT = new Date(Date.UTC(2026, 4, 6, 7, 8, 9, 10));

async function baseRemplie(avant?: (base: BaseLocale) => void): Promise<BaseLocale> {
  const base = nouvelleBaseDeTest();
  avant?.(base);
  await enregistrerFiche(base, 'voyages_projets', { id: 'v1', destination: 'Dakar' }, 'proprietaire');
  await enregistrerFiche(base, 'voyages_projets', { id: 'v2', destination: 'Accra' }, 'proprietaire');
  await enregistrerFiche(base, 'budget_voyage', { id: 'b1', montant: 1000 }, 'proprietaire', true);
  return base;
}

/** Runs an export with a stub save and returns what the save received. */
async function exporter(
  base: BaseLocale,
  resultat = { ok: true, chemin: '/docs/f.json', message: 'Fichier enregistré dans : /docs/f.json' },
) {
  const enregistrer = vi.fn(async () => resultat);
  const issue = await exporterSauvegardeLocale(PHRASE, STRUCTURE, {
    base,
    enregistrer,
    maintenant: () => MAINTENANT,
    iterations: 100_000,
  });
  return { issue, enregistrer };
}

function dechiffrerAvecNode(texte: string): Record<string, unknown> {
  const f = JSON.parse(texte) as FichierSauvegarde;
  const cle = pbkdf2Sync(Buffer.from(PHRASE, 'utf8'), Buffer.from(f.sel), f.iterations, 32, 'sha256');
  const donnees = Buffer.from(f.donnees);
  const d = createDecipheriv('aes-256-gcm', cle, Buffer.from(f.iv));
  d.setAuthTag(donnees.subarray(-16));
  return JSON.parse(Buffer.concat([d.update(donnees.subarray(0, -16)), d.final()]).toString('utf8'));
}

async function etat(base: BaseLocale) {
  return {
    tables: await Promise.all(base.tablesModules().map((t) => t.toArray())),
    parametres: await base.parametres.toArray(),
    journal: await base.journal.toArray(),
    tombstones: await lireTombstones(base),
  };
}

describe('sauvegarde de la base', () => {
  it('exporte toutes les tables puis les restaure, fiches supprimées comprises', async () => {
    const base = await baseRemplie();
    const { issue, enregistrer } = await exporter(base);

    expect(issue).toEqual({
      fermer: true,
      message: 'Sauvegarde chiffrée AES-256-GCM créée. Fichier enregistré dans : /docs/f.json',
    });
    expect(enregistrer).toHaveBeenCalledTimes(1);
    const [nom, mime, base64, ouvrir] = enregistrer.mock.calls[0] as unknown as [string, string, string, boolean];
    expect([nom, mime, ouvrir]).toEqual([
      expect.stringMatching(/^sauvegarde-\d\d-\d\d-\d{4}-\d{4}\.zephal\.json$/),
      'application/json',
      false,
    ]);
    const texte = Buffer.from(base64, 'base64').toString('utf8');
    const contenu = dechiffrerAvecNode(texte);
    expect(Object.keys(contenu)).toEqual([
      'application',
      'exporte_le',
      'structure',
      ...TABLES_MODULES,
      'modeles_preparation',
    ]);
    expect(contenu).toMatchObject({
      application: 'com.zephal.trelmo',
      exporte_le: '2026-05-06T07:08:09.010Z',
      structure: STRUCTURE,
    });
    expect((contenu.budget_voyage as { est_formation: boolean }[])[0].est_formation).toBe(true);

    // After the export: one record deleted, one created, settings changed.
    await supprimerFiches(base, 'voyages_projets', ['v1'], 'proprietaire');
    await enregistrerFiche(base, 'dossiers_visa', { id: 'd9' }, 'proprietaire');
    await base.parametres.put({ cle: 'structure', valeur: { nomOrganisme: 'Autre' } });
    const tombstones = await lireTombstones(base);

    const restauree = await restaurerSauvegardeLocale(texte, PHRASE, 'chef', base);
    expect(restauree).toEqual({ ok: true, tablesRestaurees: 5, lignesRestaurees: 3, structure: STRUCTURE });
    expect(messageRestauration(5, 3)).toBe('Sauvegarde restaurée : 5 module(s), 3 fiche(s).');
    expect((await base.tableModule('voyages_projets').toArray()).map((f) => f.id).sort()).toEqual(['v1', 'v2']);
    expect(await base.tableModule('dossiers_visa').count()).toBe(0);
    expect((await base.parametres.get('structure'))?.valeur).toEqual(STRUCTURE);
    expect(await lireTombstones(base)).toEqual(tombstones);
    const derniere = (await base.journal.orderBy('horodatage').last())!;
    expect(derniere).toMatchObject({
      utilisateur: 'chef',
      action: 'RESTAURATION_SAUVEGARDE',
      cible: 'base_locale',
      details: 'tables=5;lignes=3',
    });
    expect((await verifierJournal(base)).intact).toBe(true);
  });

  it('un enregistrement refusé ferme la boîte avec le seul message de l’enregistrement', async () => {
    const { issue } = await exporter(await baseRemplie(), {
      ok: false,
      chemin: '',
      message: "Échec d'enregistrement Windows : disque plein",
    });
    expect(issue).toEqual({ fermer: true, message: "Échec d'enregistrement Windows : disque plein" });
  });

  it('une phrase de 5 caractères est refusée sans lire la base ni enregistrer', async () => {
    const base = await baseRemplie();
    const lecture = vi.spyOn(base, 'transaction');
    const enregistrer = vi.fn();
    expect(await exporterSauvegardeLocale('abcde', STRUCTURE, { base, enregistrer })).toEqual({
      fermer: false,
      message: 'La phrase secrète doit contenir au moins 6 caractères.',
    });
    expect(lecture).not.toHaveBeenCalled();
    expect(enregistrer).not.toHaveBeenCalled();
  });

  it('une panne du journal en fin de restauration ne change rien', async () => {
    let panne = { actif: false };
    // The simulated failure is a middleware: it must be in place before the database opens.
    const base = await baseRemplie((b) => (panne = simulerPanneJournal(b)));
    const { enregistrer } = await exporter(base);
    const texte = Buffer.from((enregistrer.mock.calls[0] as unknown as string[])[2], 'base64').toString('utf8');
    await supprimerFiches(base, 'voyages_projets', ['v1'], 'proprietaire');
    const avant = await etat(base);
    panne.actif = true;
    expect(await restaurerSauvegardeLocale(texte, PHRASE, 'proprietaire', base)).toEqual({
      ok: false,
      message: MESSAGE_SAUVEGARDE_INVALIDE,
    });
    expect(await etat(base)).toEqual(avant);
  });
});
