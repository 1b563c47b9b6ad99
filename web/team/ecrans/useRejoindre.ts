// State and steps of the LAN client's join screen: the tab, the invitation code, the login form's
// fields (one object), the account a code or a salt request taught, and one request at a time.
import { useState, type FormEvent } from 'react';
import { genererSel, hacherSecret } from '../../security/hachage';
import { libelleAppareil } from '../client/connexion';
import type { SessionClientLan } from '../client/session-client';
import { connecter, validerCode, type CompteInvite, type SaisieLogin } from '../client/rejoindre';
import { ongletInitial, type OngletRejoindre } from '../client/onglet-rejoindre';
import type { EtatClient } from '../client/session-client';

export const chiffres = (texte: string) => texte.replace(/\D+/g, '').slice(0, 6);
const outilsHachage = { hacher: (s: string, sel: string) => hacherSecret(s, sel), genererSel: () => genererSel() };

const SAISIE_VIDE: SaisieLogin = {
  identifiant: '',
  motDePasse: '',
  pin: '',
  nouveauMdp: '',
  nouveauMdpConfirmation: '',
  nouveauPin: '',
  nouveauPinConfirmation: '',
};

export function useRejoindre(client: SessionClientLan, etat: EtatClient, surConnecte: () => void) {
  const appareil = libelleAppareil(typeof navigator === 'undefined' ? '' : navigator.userAgent);
  const [onglet, setOnglet] = useState<OngletRejoindre>(() => ongletInitial(etat));
  const [code, setCode] = useState(() => chiffres(etat.detection.inviteParam));
  const [retour, setRetour] = useState({ info: '', erreur: '' });
  const [occupe, setOccupe] = useState(false);
  const [compte, setCompte] = useState<CompteInvite | null>(null);
  const [saisie, setSaisie] = useState<SaisieLogin>(SAISIE_VIDE);

  const codeTenu = compte !== null && compte.code !== '';
  const changer = (cle: keyof SaisieLogin, valeur: string) => setSaisie((s) => ({ ...s, [cle]: valeur }));
  const changerIdentifiant = (valeur: string) => {
    changer('identifiant', valeur);
    // An identifier typed by hand is another account: what the last salt request learnt no longer holds.
    if (!codeTenu) setCompte(null);
  };

  const changerOnglet = (nouvel: OngletRejoindre) => {
    setRetour((r) => ({ ...r, erreur: '' }));
    // "Connexion directe" is a login without code: the code, salt and identifier a code brought are forgotten.
    if (nouvel === 'connexion') {
      setCompte(null);
      changer('identifiant', '');
    }
    setOnglet(nouvel);
  };

  /** Runs one request at a time, its error shown under the tabs. */
  const uneRequete = async (evenement: FormEvent, requete: () => Promise<void>) => {
    evenement.preventDefault();
    if (occupe) return;
    setRetour((r) => ({ ...r, erreur: '' }));
    setOccupe(true);
    try {
      await requete();
    } finally {
      setOccupe(false);
    }
  };

  const soumettreCode = (evenement: FormEvent) =>
    uneRequete(evenement, async () => {
      const r = await validerCode(client.api, code, appareil);
      if (!r.ok) {
        setRetour((x) => ({ ...x, erreur: r.erreur }));
        return;
      }
      setCompte(r.compte);
      changer('identifiant', r.compte.identifiant);
      setRetour({ info: r.info, erreur: '' });
      setOnglet('connexion');
    });

  const soumettreConnexion = (evenement: FormEvent) =>
    uneRequete(evenement, async () => {
      const r = await connecter(client.api, saisie, compte, appareil, outilsHachage);
      if (!r.ok) {
        if (r.compte) setCompte(r.compte);
        setRetour((x) => ({ ...x, erreur: r.erreur }));
        return;
      }
      // Navigation is reset before the session opens: the shell shows at once while the first
      // snapshot is still on its way, and a menu opened meanwhile must not be closed by the reset.
      surConnecte();
      await client.ouvrir(r.token, r.compte, r.structure);
    });

  return {
    onglet,
    changerOnglet,
    code,
    changerCode: (valeur: string) => setCode(chiffres(valeur)),
    info: retour.info,
    erreur: retour.erreur,
    occupe,
    compte,
    codeTenu,
    premierAcces: compte?.premierAcces === true,
    aMotDePasse: compte?.aMotDePasse ?? true,
    saisie,
    changer,
    changerIdentifiant,
    soumettreCode,
    soumettreConnexion,
  };
}
