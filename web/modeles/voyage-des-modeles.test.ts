// Templates travel in backups and sync packages; files made before templates and holders still open.
import { describe, expect, it, vi } from 'vitest';
import { enregistrerFiche } from '../core/db';
import { nouvelleBaseDeTest } from '../core/db/base-de-test';
import { droitsRole } from '../core/roles';
import {
  baseRestauration,
  exporterSauvegardeLocale,
  restaurerSauvegardeLocale,
} from '../data/sauvegarde/sauvegarde-locale';
import { dechiffrerFichierSauvegarde, restaurerSauvegarde } from '../data/sauvegarde/restauration';
import { exporterPaquet, importerPaquet } from '../data/sync';
import { enregistrerModele, lireModelesUtilisateur } from './modeles-base';
import { MODELES_DEPART } from './modeles-depart';

const PHRASE = 'voyage-2026';

async function sauvegarder(base: ReturnType<typeof nouvelleBaseDeTest>): Promise<string> {
  const enregistrer = vi.fn(async () => ({ ok: true, message: 'ok' }));
  await exporterSauvegardeLocale(PHRASE, {}, { base, enregistrer, iterations: 100_000 });
  const base64 = (enregistrer.mock.calls[0] as unknown as string[])[2];
  return Buffer.from(base64, 'base64').toString('utf8');
}

describe('templates in backups and packages', () => {
  it('a backup carries the templates and the holders; restoring it brings them back', async () => {
    const base = nouvelleBaseDeTest();
    await enregistrerModele(base, { ...MODELES_DEPART[1], nom: 'Études, agence' }, droitsRole('proprietaire'), 'p');
    await enregistrerFiche(
      base,
      'dossiers_visa',
      { id: 'p1', type_piece: 'Passeport biométrique', titulaire: 'Awa' },
      'p',
    );
    const fichier = await sauvegarder(base);

    const autre = nouvelleBaseDeTest();
    expect(await restaurerSauvegardeLocale(fichier, PHRASE, 'p', autre)).toMatchObject({ ok: true });
    expect((await lireModelesUtilisateur(autre)).map((m) => m.nom)).toEqual(['Études, agence']);
    expect(await autre.tableModule('dossiers_visa').get('p1')).toMatchObject({ titulaire: 'Awa' });
  });

  it('a backup made before templates leaves the stored templates and opens its pieces without holder', async () => {
    const ancienne = nouvelleBaseDeTest();
    await enregistrerFiche(ancienne, 'dossiers_visa', { id: 'p1', type_piece: 'Passeport biométrique' }, 'p');
    const fichier = await sauvegarder(ancienne);

    const base = nouvelleBaseDeTest();
    await enregistrerModele(base, { nom: 'Le nôtre' }, droitsRole('proprietaire'), 'p');
    // What an older version wrote: the same payload without the templates member.
    const d = await dechiffrerFichierSauvegarde(fichier, PHRASE);
    if (!d.ok) throw new Error(d.message);
    expect('modeles_preparation' in d.contenu).toBe(true);
    const { modeles_preparation: _m, ...sansModeles } = d.contenu;
    expect(await restaurerSauvegarde(sansModeles, 'p', baseRestauration(base))).toMatchObject({
      ok: true,
      lignesRestaurees: 1,
    });
    expect((await lireModelesUtilisateur(base)).map((m) => m.nom)).toEqual(['Le nôtre']);
    expect((await base.tableModule('dossiers_visa').get('p1'))?.titulaire).toBeUndefined();
  });

  it('a package carries the templates; a newer version wins, an older one or a package without them changes nothing', async () => {
    const source = nouvelleBaseDeTest();
    const r = await enregistrerModele(source, { nom: 'Mission' }, droitsRole('proprietaire'), 'p');
    if (!r.ok) throw new Error(r.message);
    await enregistrerModele(source, { ...r.valeur, description: 'v2' }, droitsRole('proprietaire'), 'p');
    let texte = '';
    await exporterPaquet(source, async (_n, _t, t) => ((texte = t), { ok: true, message: '' }));

    const cible = nouvelleBaseDeTest();
    await cible.modeles_preparation.put({ ...r.valeur, description: 'v1' });
    expect(await importerPaquet(cible, texte, 'p')).toMatchObject({ ok: true });
    expect((await lireModelesUtilisateur(cible))[0]).toMatchObject({ description: 'v2', version_enregistrement: 2 });

    const ancien = JSON.stringify({
      version_format: 1,
      appareil_emetteur: 'x',
      genere_le: '',
      tables: {},
      tombstones: [],
    });
    expect(await importerPaquet(cible, ancien, 'p')).toMatchObject({ ok: true });
    expect(await lireModelesUtilisateur(cible)).toHaveLength(1);
  });
});
