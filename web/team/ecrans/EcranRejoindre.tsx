// The LAN client's join screen: the invitation code tab and the direct login
// tab, with the first-access personalisation block.
import { useState, type FormEvent } from 'react';
import { Icone } from '../../core/Icone';
import { IDENTITE_PRODUIT, IMAGES_PRODUIT } from '../../core/identite';
import { genererSel, hacherSecret } from '../../security/hachage';
import { libelleAppareil } from '../client/connexion';
import type { SessionClientLan } from '../client/session-client';
import { connecter, validerCode, type CompteInvite } from '../client/rejoindre';
import { useEtatClient } from './contexte-equipe';
import { ongletInitial, type OngletRejoindre } from '../client/onglet-rejoindre';

type Onglet = OngletRejoindre;
const chiffres = (texte: string) => texte.replace(/\D+/g, '').slice(0, 6);
const outilsHachage = { hacher: (s: string, sel: string) => hacherSecret(s, sel), genererSel: () => genererSel() };

export function EcranRejoindre({ client, surConnecte }: { client: SessionClientLan; surConnecte(): void }) {
  const etat = useEtatClient(client)!;
  const appareil = libelleAppareil(typeof navigator === 'undefined' ? '' : navigator.userAgent);
  const [onglet, setOnglet] = useState<Onglet>(() => ongletInitial(etat));
  const [code, setCode] = useState(() => chiffres(etat.detection.inviteParam));
  const [info, setInfo] = useState('');
  const [erreur, setErreur] = useState('');
  const [occupe, setOccupe] = useState(false);
  const [compte, setCompte] = useState<CompteInvite | null>(null);
  const [identifiant, setIdentifiant] = useState('');
  const [motDePasse, setMotDePasse] = useState('');
  const [pin, setPin] = useState('');
  const [nouveauMdp, setNouveauMdp] = useState('');
  const [nouveauMdpConfirmation, setNouveauMdpConfirmation] = useState('');
  const [nouveauPin, setNouveauPin] = useState('');
  const [nouveauPinConfirmation, setNouveauPinConfirmation] = useState('');

  const premierAcces = compte?.premierAcces === true;
  const aMotDePasse = compte?.aMotDePasse ?? true;
  const codeTenu = compte !== null && compte.code !== '';

  const changerOnglet = (nouvel: Onglet) => {
    setErreur('');
    // "Connexion directe" is a login without code: the code, salt and identifier a code brought are forgotten.
    if (nouvel === 'connexion') {
      setCompte(null);
      setIdentifiant('');
    }
    setOnglet(nouvel);
  };

  const soumettreCode = async (evenement: FormEvent) => {
    evenement.preventDefault();
    if (occupe) return;
    setErreur('');
    setOccupe(true);
    try {
      const r = await validerCode(client.api, code, appareil);
      if (!r.ok) {
        setErreur(r.erreur);
        return;
      }
      setCompte(r.compte);
      setIdentifiant(r.compte.identifiant);
      setInfo(r.info);
      setOnglet('connexion');
    } finally {
      setOccupe(false);
    }
  };

  const soumettreConnexion = async (evenement: FormEvent) => {
    evenement.preventDefault();
    if (occupe) return;
    setErreur('');
    setOccupe(true);
    try {
      const r = await connecter(
        client.api,
        { identifiant, motDePasse, pin, nouveauMdp, nouveauMdpConfirmation, nouveauPin, nouveauPinConfirmation },
        compte,
        appareil,
        outilsHachage,
      );
      if (!r.ok) {
        if (r.compte) setCompte(r.compte);
        setErreur(r.erreur);
        return;
      }
      // Navigation is reset before the session opens: the shell shows at once while the first
      // snapshot is still on its way, and a menu opened meanwhile must not be closed by the reset.
      surConnecte();
      await client.ouvrir(r.token, r.compte, r.structure);
    } finally {
      setOccupe(false);
    }
  };

  const message = info || etat.message;
  return (
    <main className="zephal-page-centree">
      <section className="zephal-card zephal-ecran-rejoindre" data-testid="ecran-rejoindre-equipe">
        <div className="zephal-pin-logos">
          <img className="zephal-pin-icone" src={IMAGES_PRODUIT.iconeApplication} alt={`Logo VUV ${IDENTITE_PRODUIT.nom}`} />
        </div>
        <h2 className="zephal-carte-titre zephal-centre">{onglet === 'invitation' ? "Rejoindre l'équipe" : 'Connexion collaborateur'}</h2>
        <p className="zephal-muted zephal-centre">
          {IDENTITE_PRODUIT.nom} · {etat.detection.structure_nom || "Réseau Wi-Fi local de l'équipe"}
        </p>
        <div className="zephal-onglets" role="tablist">
          <button
            type="button"
            role="tab"
            aria-selected={onglet === 'invitation'}
            className={`zephal-btn${onglet === 'invitation' ? ' primaire' : ''}`}
            data-testid="onglet-rejoindre-invite"
            onClick={() => changerOnglet('invitation')}
          >
            <Icone nom="equipe" />
            Code d'invitation (15 min)
          </button>
          <button
            type="button"
            role="tab"
            aria-selected={onglet === 'connexion'}
            className={`zephal-btn${onglet === 'connexion' ? ' primaire' : ''}`}
            data-testid="onglet-connexion-directe"
            onClick={() => changerOnglet('connexion')}
          >
            <Icone nom="cadenas" />
            Connexion directe
          </button>
        </div>
        <p className="zephal-info-ligne zephal-muted" data-testid="info-rejoindre">
          {message}
        </p>
        <p className="zephal-error" role="alert" data-testid="erreur-rejoindre">
          {erreur}
        </p>

        {onglet === 'invitation' ? (
          <form className="zephal-champs" data-testid="form-rejoindre-code" onSubmit={soumettreCode}>
            <p className="zephal-sous-titre">
              Saisissez le code d'invitation à 6 chiffres (valable 15 minutes) communiqué par le Propriétaire de l'appareil maître.
            </p>
            <label className="zephal-field">
              <span className="zephal-label">Code d'invitation à 6 chiffres *</span>
              <input
                className="zephal-input zephal-code"
                data-testid="wifi-input-code"
                inputMode="numeric"
                autoComplete="one-time-code"
                maxLength={6}
                placeholder="000000"
                value={code}
                onChange={(e) => setCode(chiffres(e.target.value))}
              />
            </label>
            <button type="submit" className="zephal-btn primaire" data-testid="btn-verifier-invitation-wifi" disabled={occupe}>
              {occupe ? 'Vérification en cours...' : "Valider le code d'invitation"}
            </button>
          </form>
        ) : (
          <form className="zephal-champs" data-testid="form-connexion-collaborateur" onSubmit={soumettreConnexion}>
            {compte && <p className="zephal-sous-titre">Collaborateur : {compte.nom}</p>}
            <label className="zephal-field">
              <span className="zephal-label">Identifiant collaborateur *</span>
              <input
                className="zephal-input"
                data-testid="wifi-login-identifiant"
                autoComplete="username"
                autoCapitalize="none"
                readOnly={codeTenu}
                value={identifiant}
                onChange={(e) => {
                  setIdentifiant(e.target.value);
                  if (!codeTenu) setCompte(null);
                }}
              />
            </label>
            {aMotDePasse && (
              <label className="zephal-field">
                <span className="zephal-label">
                  {premierAcces ? 'Mot de passe initial (remis par le Propriétaire) *' : 'Mot de passe personnel *'}
                </span>
                <input
                  type="password"
                  className="zephal-input"
                  data-testid="wifi-login-mdp"
                  autoComplete="current-password"
                  value={motDePasse}
                  onChange={(e) => setMotDePasse(e.target.value)}
                />
              </label>
            )}
            <label className="zephal-field">
              <span className="zephal-label">{premierAcces ? 'Code PIN initial à 6 chiffres *' : 'Code PIN personnel à 6 chiffres *'}</span>
              <input
                type="password"
                className="zephal-input"
                data-testid="wifi-login-pin"
                inputMode="numeric"
                maxLength={6}
                placeholder="6 chiffres"
                value={pin}
                onChange={(e) => setPin(chiffres(e.target.value))}
              />
            </label>
            {premierAcces && (
              <fieldset className="zephal-personnalisation" data-testid="bloc-personnalisation-premier-acces">
                <legend>Premier accès — Personnalisation obligatoire</legend>
                <label className="zephal-field">
                  <span className="zephal-label">Nouveau mot de passe personnel (6+ car.) *</span>
                  <input type="password" className="zephal-input" data-testid="wifi-new-mdp" autoComplete="new-password" value={nouveauMdp} onChange={(e) => setNouveauMdp(e.target.value)} />
                </label>
                <label className="zephal-field">
                  <span className="zephal-label">Confirmer le nouveau mot de passe *</span>
                  <input type="password" className="zephal-input" data-testid="wifi-new-mdp-confirm" autoComplete="new-password" value={nouveauMdpConfirmation} onChange={(e) => setNouveauMdpConfirmation(e.target.value)} />
                </label>
                <label className="zephal-field">
                  <span className="zephal-label">Nouveau PIN (6 chiffres) *</span>
                  <input type="password" className="zephal-input" data-testid="wifi-new-pin" inputMode="numeric" maxLength={6} value={nouveauPin} onChange={(e) => setNouveauPin(chiffres(e.target.value))} />
                </label>
                <label className="zephal-field">
                  <span className="zephal-label">Confirmer le nouveau PIN *</span>
                  <input type="password" className="zephal-input" data-testid="wifi-new-pin-confirm" inputMode="numeric" maxLength={6} value={nouveauPinConfirmation} onChange={(e) => setNouveauPinConfirmation(chiffres(e.target.value))} />
                </label>
              </fieldset>
            )}
            <button type="submit" className="zephal-btn primaire" data-testid="btn-connexion-collaborateur-wifi" disabled={occupe}>
              <Icone nom="cadenas" />
              {occupe ? 'Authentification sécurisée...' : premierAcces ? 'Enregistrer mes accès et ouvrir l\'application' : "Se connecter à l'équipe"}
            </button>
          </form>
        )}
      </section>
    </main>
  );
}
