import { describe, expect, it } from 'vitest';
import type { Stockage } from '../core/stockage';
import {
  CHAMPS_ASSISTANT_DEFAUT,
  changerPaysAssistant,
  construireStructure,
  lireBrouillon,
  verifierAssistant,
} from './assistant';
import { LISTE_PAYS } from '../core/parametres/pays';
import { choisirSessionDemarrage, comptePreselectionne, type Compte } from '../core/compte';
import { nettoyerPin, statutPin, verifierDeverrouillage } from './deverrouillage';

const compte = (id: string, identifiant: string, actif = true): Compte => ({
  id,
  identifiant,
  nom_affiche: identifiant,
  nom_complet: identifiant,
  role: 'proprietaire',
  sel_hex: '00',
  pin_hash_hex: `hash-123456-${id}`,
  actif,
  cree_le: '2026-12-01T00:00:00.000Z',
});
const hacherFactice = async (pin: string, sel: string) => `hash-${pin}-${sel === '00' ? '' : sel}`;

describe('start-up session', () => {
  const comptes = [compte('b', 'Proprio'), compte('a', 'ana', false), compte('c', 'zoe')];

  it('reopens the account of a valid marker without the PIN', () => {
    expect(choisirSessionDemarrage(comptes, 'c')).toMatchObject({ compte: { id: 'c' }, verrouille: false });
  });

  it.each([
    ['no marker', null],
    ['a revoked account', 'a'],
    ['an unknown account', 'x'],
  ])('locks on the first account by id with %s', (_cas, marqueur) => {
    expect(choisirSessionDemarrage(comptes, marqueur)).toEqual({
      compte: comptes[1],
      verrouille: true,
      raison: 'Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.',
    });
  });

  it('shows the wizard when there is no account', () => {
    expect(choisirSessionDemarrage([], 'a')).toBeNull();
  });
});

describe('unlock', () => {
  const comptes = [{ ...compte('p', 'Proprio'), pin_hash_hex: 'hash-123456-' }, compte('r', 'revoque', false)];
  const verifier = (id: string, pin: string) => verifierDeverrouillage(comptes, id, pin, hacherFactice);

  it.each([
    ['  ', '123456', 'Sélectionnez ou saisissez votre identifiant.'],
    ['proprio', '12345', 'Saisissez votre code PIN personnel à 6 chiffres.'],
    ['inconnu', '123456', 'Identifiant introuvable sur cet appareil.'],
    ['REVOQUE', '123456', 'Ce compte a été révoqué par le Propriétaire.'],
    ['proprio', '654321', 'Code PIN incorrect. Veuillez réessayer.'],
  ])('%j / %s → %s', async (id, pin, erreur) => {
    expect(await verifier(id, pin)).toEqual({ erreur });
  });

  it('matches the identifier in any case and with blanks around it', async () => {
    expect(await verifier('  PROPRIO ', '123456')).toEqual({ compte: comptes[0] });
  });

  it('keeps digits only in the PIN field and counts them in the status', () => {
    expect(nettoyerPin('1a2-3 4b5c67')).toBe('123456');
    expect([statutPin(0, false), statutPin(3, false), statutPin(6, false), statutPin(6, true)]).toEqual([
      'Saisissez vos 6 chiffres',
      '3 / 6 chiffres saisis',
      'PIN complet — prêt à déverrouiller',
      'Vérification sécurisée…',
    ]);
  });
});

describe('owner wizard', () => {
  it('creating from step 1 keeps the step-2 defaults', () => {
    expect(construireStructure({ ...CHAMPS_ASSISTANT_DEFAUT })).toEqual({
      nomOrganisme: 'Mon Entreprise',
      niveaux: [],
      paysCode: 'CG',
      devise: 'FCFA',
      mentionsDroite: 'République du Congo\nDevise : FCFA (XAF)',
      villeSignature: 'Brazzaville',
      signataireTitre: '',
      signataireNom: '',
      signataireFonction: 'Le Directeur',
      afficherLogo: false,
      apposerSignature: false,
      apposerCachet: false,
    });
  });

  it('trims fields and falls back when they are emptied', () => {
    const s = construireStructure({
      ...CHAMPS_ASSISTANT_DEFAUT,
      nomOrganisme: '  ONG Horizon ',
      paysCode: 'SN',
      villeSignature: ' ',
      signataireFonction: '',
    });
    expect([s.nomOrganisme, s.devise, s.villeSignature, s.signataireFonction]).toEqual([
      'ONG Horizon',
      'FCFA',
      'Dakar',
      'Le Responsable',
    ]);
  });

  it('checks the identifier, then the PIN, then that it was typed the same twice', () => {
    expect(verifierAssistant('  ', 'abc', 'abc')).toBe("L'identifiant Propriétaire est obligatoire.");
    expect(verifierAssistant('moi', '12345', '12345')).toBe('Le code PIN doit comporter exactement 6 chiffres.');
    expect(verifierAssistant('moi', '123456', '123465')).toBe('Les deux codes PIN ne correspondent pas.');
    expect(verifierAssistant('moi', '123456', '')).toBe('Les deux codes PIN ne correspondent pas.');
    expect(verifierAssistant('moi', '123456', '123456')).toBeNull();
  });

  it('the city of signature follows the capital of the chosen country until the user types one', () => {
    const cameroun = changerPaysAssistant(CHAMPS_ASSISTANT_DEFAUT, 'CM');
    expect(cameroun.villeSignature).toBe('Yaoundé');
    expect(changerPaysAssistant(cameroun, 'SN').villeSignature).toBe('Dakar');
    const saisie = { ...cameroun, villeSignature: 'Douala', villeSaisie: true };
    expect(changerPaysAssistant(saisie, 'SN').villeSignature).toBe('Douala');
    expect(LISTE_PAYS.filter((p) => !p.capitale)).toEqual([]);
  });

  it('takes from the draft only values of the right type', () => {
    const stockage: Stockage = {
      getItem: () => JSON.stringify({ etape: 2, identifiant: 42, nomOrganisme: 'Club', paysCode: 'TD', pin: '123456' }),
      setItem: () => undefined,
      removeItem: () => undefined,
    };
    expect(lireBrouillon(stockage)).toEqual({
      ...CHAMPS_ASSISTANT_DEFAUT,
      etape: 2,
      nomOrganisme: 'Club',
      paysCode: 'TD',
    });
  });
});

describe('account offered by the lock screen', () => {
  const collaborateur = (id: string, actif = true) => ({ ...compte(id, id, actif), role: 'operateur' });
  const comptes = [collaborateur('a-collab'), compte('m-owner', 'owner'), collaborateur('z-ancien', false)];
  it.each([
    ['the last account unlocked here', 'a-collab', 'a-collab'],
    ['the owner when none was unlocked here, whatever the order of the accounts', null, 'm-owner'],
    ['the owner when the last one was deactivated since', 'z-ancien', 'm-owner'],
    ['the owner when the last one was deleted since', 'disparu', 'm-owner'],
  ])('%s', (_cas, dernier, attendu) => {
    expect(comptePreselectionne(comptes, dernier)?.id).toBe(attendu);
  });
});
