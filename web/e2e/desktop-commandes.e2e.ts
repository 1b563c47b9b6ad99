/**
 * The host's commands through build/host_stdio, the same command table as the window's bridge:
 * file names and folders, Base64 content, replacement, WhatsApp links and argument checks.
 */
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { demarrerHoteStdio, type HoteStdio } from './support/hote-stdio';

const base64 = (texte: string) => Buffer.from(texte, 'utf8').toString('base64');

describe('host commands through host_stdio', () => {
  let hote: HoteStdio;
  const documents = () => join(hote.maison, 'Documents');
  const enregistrer = (dossierApp: string, nomFichier: string, contenuBase64: string, ouvrirApres = false) =>
    hote.invoke('enregistrer_fichier_local', { dossierApp, nomFichier, contenuBase64, ouvrirApres });

  beforeAll(async () => {
    hote = await demarrerHoteStdio();
  });
  afterAll(async () => {
    await hote.arreter();
  });

  it.each([
    ['ZEPHAL Trelmo Pro', 'Fiche été.pdf', 'ZEPHAL Trelmo Pro', 'Fiche _t_.pdf'],
    ['ZEPHAL Trelmo Pro', '', 'ZEPHAL Trelmo Pro', 'document-zephal.pdf'],
    // The same cleaned name again: the first file stays, the second is numbered.
    ['ZEPHAL Trelmo Pro', '...', 'ZEPHAL Trelmo Pro', 'document-zephal (2).pdf'],
    ['ZEPHAL Trelmo Pro', '/../x.pdf', 'ZEPHAL Trelmo Pro', '_.._x.pdf'],
    ['  Mon Entreprise  ', 'a.pdf', 'Mon Entreprise', 'a.pdf'],
    ['', 'a.pdf', 'ZEPHAL', 'a.pdf'],
  ])('dossier %j, fichier %j → %s/%s', async (dossierApp, nomFichier, dossier, fichier) => {
    const chemin = await enregistrer(dossierApp, nomFichier, 'QUJD');
    expect(chemin).toBe(join(documents(), dossier, fichier));
    expect(readFileSync(join(documents(), dossier, fichier), 'utf8')).toBe('ABC');
  });

  it('keeps "/../x.pdf" inside the target folder', async () => {
    await enregistrer('Confinement', '/../x.pdf', 'QUJD');
    expect(readdirSync(documents()).sort()).not.toContain('x.pdf');
    expect(readdirSync(join(documents(), 'Confinement'))).toEqual(['_.._x.pdf']);
  });

  it.each([
    ['QUJD', 'ABC'],
    ['QUI=', 'AB'],
  ])('decodes %s', async (contenu, attendu) => {
    const chemin = (await enregistrer('Base64', 'f.bin', contenu)) as string;
    expect(readFileSync(chemin, 'latin1')).toBe(attendu);
  });

  it('decodes content with line breaks every 76 characters like the same content without them', async () => {
    const texte = 'Budget du voyage : 1 250 000 FCFA — hôtel, vols, visas. '.repeat(40);
    const encode = base64(texte);
    const replie = encode.match(/.{1,76}/g)!.join('\r\n');
    const a = (await enregistrer('Base64', 'plat.txt', encode)) as string;
    const b = (await enregistrer('Base64', 'replie.txt', replie)) as string;
    expect(readFileSync(b, 'utf8')).toBe(texte);
    expect(readFileSync(a)).toEqual(readFileSync(b));
  });

  it('refuses an invalid Base64 character and writes nothing', async () => {
    await expect(enregistrer('Refus', 'f.bin', 'QUJD*')).rejects.toThrow(/^Caractère base64 invalide$/);
    expect(existsSync(join(documents(), 'Refus'))).toBe(false);
  });

  it('never replaces a saved file: the same name again is numbered " (2)"', async () => {
    const premier = await enregistrer('Double', 'liste.csv', base64('première version, plus longue'));
    const second = await enregistrer('Double', 'liste.csv', base64('seconde'));
    expect(second).toBe(join(documents(), 'Double', 'liste (2).csv'));
    expect(readFileSync(premier as string, 'utf8')).toBe('première version, plus longue');
    expect(readFileSync(second as string, 'utf8')).toBe('seconde');
  });

  it('opens the saved file only when asked, without a command interpreter', async () => {
    const avant = hote.ouvertures().length;
    await enregistrer('Ouverture', 'sans.pdf', 'QUJD', false);
    const chemin = await enregistrer('Ouverture', 'avec & espace.pdf', 'QUJD', true);
    expect(hote.ouvertures().slice(avant)).toEqual([chemin]);
  });

  it.each([
    ['https://wa.me/22890000000?text=Bonjour%20%26%20merci', true],
    ['http://wa.me/22890000000', false],
    ['HTTPS://wa.me/22890000000', false],
    ['https://wa.me.example.org/1', false],
  ])('WhatsApp link %s opened: %s', async (url, ouvert) => {
    const avant = hote.ouvertures().length;
    if (ouvert) {
      await expect(hote.invoke('ouvrir_url_externe', { url })).resolves.toBeNull();
      expect(hote.ouvertures().slice(avant)).toEqual([url]);
    } else {
      await expect(hote.invoke('ouvrir_url_externe', { url })).rejects.toThrow(
        "Seule l'ouverture volontaire de WhatsApp est autorisée.",
      );
      expect(hote.ouvertures().length).toBe(avant);
    }
  });

  it.each([
    ['enregistrer_fichier_local', { dossierApp: 'Z', nomFichier: 'a', contenuBase64: 'QUJD' }, 'ouvrirApres'],
    [
      'enregistrer_fichier_local',
      { dossierApp: 'Z', nomFichier: 3, contenuBase64: 'QUJD', ouvrirApres: false },
      'nomFichier',
    ],
    ['ouvrir_url_externe', {}, 'url'],
    ['demarrer_serveur_wifi', { port: 70000, snapshotJson: '{}' }, 'port'],
    ['demarrer_serveur_wifi', { port: 47820 }, 'snapshotJson'],
    ['maj_snapshot_wifi', { snapshotJson: {} }, 'snapshotJson'],
    ['revoquer_session_wifi', null, 'token'],
  ])('%s with %j is refused for %s', async (commande, args, argument) => {
    await expect(hote.invoke(commande, args)).rejects.toThrow(`Argument manquant ou invalide : ${argument}`);
  });

  it('answers an unknown command with a French error and keeps running', async () => {
    await expect(hote.invoke('formater_disque', {})).rejects.toThrow('Commande inconnue : formater_disque');
    await expect(hote.invoke('ouvrir_url_externe', { url: 'http://x' })).rejects.toThrow(/WhatsApp/);
  });
});
