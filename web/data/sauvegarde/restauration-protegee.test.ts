// The protected restore against the application's database class (Dexie over fake-indexeddb).
import { describe, expect, it, vi } from 'vitest';
import { enregistrerFiche, type BaseLocale } from '../../core/db';
import { nouvelleBaseDeTest } from '../../core/db/base-de-test';
import { dechiffrerSauvegarde } from './chiffrement';
import { MESSAGES_RESTAURATION } from './comparaison-restauration';
import { executerRestauration, preparerRestauration } from './restauration-protegee';
import { exporterSauvegardeLocale } from './sauvegarde-locale';

const PHRASE = 'voyage-2026';
const STRUCTURE = { nomOrganisme: 'Agence Élan' };

async function sauvegardeDe(base: BaseLocale): Promise<string> {
  let texte = '';
  await exporterSauvegardeLocale(PHRASE, STRUCTURE, {
    base,
    iterations: 100_000,
    enregistrer: async (_nom, _mime, base64) => {
      texte = Buffer.from(base64, 'base64').toString('utf8');
      return { ok: true, message: 'ok' };
    },
  });
  return texte;
}

describe('restauration protégée', () => {
  it('montre ce que contiennent la sauvegarde et la base, exige la confirmation si la base est plus récente, et sauvegarde la base avant', async () => {
    const base = nouvelleBaseDeTest();
    await enregistrerFiche(base, 'voyages_projets', { id: 'v1', destination: 'Dakar' }, 'proprietaire');
    const texte = await sauvegardeDe(base);
    await new Promise((r) => setTimeout(r, 5));
    // Added after the backup: a restore would drop it.
    await enregistrerFiche(base, 'budget_voyage', { id: 'b-apres', libelle: 'Billet' }, 'proprietaire');

    const p = await preparerRestauration(texte, PHRASE, { base });
    if (!p.ok) throw new Error(p.message);
    const { resume } = p.preparee;
    expect(resume.baseplusRecente).toBe(true);
    expect(resume.lignes.map((l) => [l.module, l.sauvegarde, l.base])).toEqual([
      ['Voyages et itinéraires', 1, 1],
      [expect.any(String), 0, 0],
      [expect.any(String), 0, 0],
      [expect.any(String), 0, 0],
      [expect.any(String), 0, 1],
    ]);
    expect(await base.tableModule('budget_voyage').count()).toBe(1);

    const enregistrer = vi.fn(async (nom: string) => ({ ok: true, message: `Fichier enregistré dans : /docs/${nom}` }));
    const d = { base, enregistrer, iterations: 100_000, maintenant: () => new Date(1_700_000_000_000) };
    expect(await executerRestauration(p.preparee, PHRASE, STRUCTURE, 'proprietaire', { confirme: false }, d)).toEqual({
      ok: false,
      message: MESSAGES_RESTAURATION.confirmationRequise,
    });
    expect(enregistrer).not.toHaveBeenCalled();

    const r = await executerRestauration(p.preparee, PHRASE, STRUCTURE, 'proprietaire', { confirme: true }, d);
    expect(r.ok).toBe(true);
    const [nom, , base64] = enregistrer.mock.calls[0] as unknown as [string, string, string];
    expect(nom).toBe('sauvegarde-avant-restauration-1700000000000.zephal.json');
    // The safety copy opens with the same passphrase and holds the newer record.
    const securite = await dechiffrerSauvegarde(JSON.parse(Buffer.from(base64, 'base64').toString('utf8')), PHRASE);
    expect(securite.ok && (securite.contenu.budget_voyage as { id: string }[]).map((f) => f.id)).toEqual(['b-apres']);
    expect(await base.tableModule('budget_voyage').count()).toBe(0);
  });

  it.each<[string, { annuler?: boolean; echecEcriture?: boolean }, string]>([
    ['annulée pendant la sauvegarde de sécurité', { annuler: true }, MESSAGES_RESTAURATION.annulee],
    [
      'sauvegarde de sécurité impossible',
      { echecEcriture: true },
      MESSAGES_RESTAURATION.securiteImpossible('disque plein'),
    ],
  ])('%s : rien ne change', async (_cas, cas, message) => {
    const base = nouvelleBaseDeTest();
    const texte = await sauvegardeDe(base);
    await enregistrerFiche(base, 'voyages_projets', { id: 'v1', destination: 'Dakar' }, 'proprietaire');
    const p = await preparerRestauration(texte, PHRASE, { base });
    if (!p.ok) throw new Error(p.message);
    const controleur = new AbortController();
    const enregistrer = async () => {
      if (cas.annuler) controleur.abort();
      return cas.echecEcriture ? { ok: false, message: 'disque plein' } : { ok: true, message: 'ok' };
    };
    const r = await executerRestauration(
      p.preparee,
      PHRASE,
      STRUCTURE,
      'p',
      { confirme: true, signal: controleur.signal },
      { base, enregistrer, iterations: 100_000 },
    );
    expect(r).toEqual({ ok: false, message });
    expect(await base.tableModule('voyages_projets').count()).toBe(1);
  });
});
