// The LAN client's join screen: the invitation code tab and the direct login
// tab, with the first-access personalisation block.
import { Icone } from '../../core/Icone';
import { IDENTITE_PRODUIT, IMAGES_PRODUIT } from '../../core/identite';
import type { SessionClientLan } from '../client/session-client';
import { useEtatClient } from './contexte-equipe';
import { chiffres, useRejoindre } from './useRejoindre';

export function EcranRejoindre({ client, surConnecte }: { client: SessionClientLan; surConnecte(): void }) {
  const etat = useEtatClient(client)!;
  const r = useRejoindre(client, etat, surConnecte);
  const { onglet, changerOnglet, occupe, compte, premierAcces, saisie } = r;
  const message = r.info || etat.message;
  return (
    <main className="zephal-page-centree">
      <section className="zephal-card zephal-ecran-rejoindre" data-testid="ecran-rejoindre-equipe">
        <div className="zephal-pin-logos">
          <img
            className="zephal-pin-icone"
            src={IMAGES_PRODUIT.iconeApplication}
            alt={`Logo VUV ${IDENTITE_PRODUIT.nom}`}
          />
        </div>
        <h2 className="zephal-carte-titre zephal-centre">
          {onglet === 'invitation' ? "Rejoindre l'équipe" : 'Connexion collaborateur'}
        </h2>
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
          {r.erreur}
        </p>

        {onglet === 'invitation' ? (
          <form className="zephal-champs" data-testid="form-rejoindre-code" onSubmit={(e) => void r.soumettreCode(e)}>
            <p className="zephal-sous-titre">
              Saisissez le code d'invitation à 6 chiffres (valable 15 minutes) communiqué par le Propriétaire de
              l'appareil maître.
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
                value={r.code}
                onChange={(e) => r.changerCode(e.target.value)}
              />
            </label>
            <button
              type="submit"
              className="zephal-btn primaire"
              data-testid="btn-verifier-invitation-wifi"
              disabled={occupe}
            >
              {occupe ? 'Vérification en cours...' : "Valider le code d'invitation"}
            </button>
          </form>
        ) : (
          <form
            className="zephal-champs"
            data-testid="form-connexion-collaborateur"
            onSubmit={(e) => void r.soumettreConnexion(e)}
          >
            {compte && <p className="zephal-sous-titre">Collaborateur : {compte.nom}</p>}
            <label className="zephal-field">
              <span className="zephal-label">Identifiant collaborateur *</span>
              <input
                className="zephal-input"
                data-testid="wifi-login-identifiant"
                autoComplete="username"
                autoCapitalize="none"
                readOnly={r.codeTenu}
                value={saisie.identifiant}
                onChange={(e) => r.changerIdentifiant(e.target.value)}
              />
            </label>
            {r.aMotDePasse && (
              <label className="zephal-field">
                <span className="zephal-label">
                  {premierAcces ? 'Mot de passe initial (remis par le Propriétaire) *' : 'Mot de passe personnel *'}
                </span>
                <input
                  type="password"
                  className="zephal-input"
                  data-testid="wifi-login-mdp"
                  autoComplete="current-password"
                  value={saisie.motDePasse}
                  onChange={(e) => r.changer('motDePasse', e.target.value)}
                />
              </label>
            )}
            <label className="zephal-field">
              <span className="zephal-label">
                {premierAcces ? 'Code PIN initial à 6 chiffres *' : 'Code PIN personnel à 6 chiffres *'}
              </span>
              <input
                type="password"
                className="zephal-input"
                data-testid="wifi-login-pin"
                inputMode="numeric"
                maxLength={6}
                placeholder="6 chiffres"
                value={saisie.pin}
                onChange={(e) => r.changer('pin', chiffres(e.target.value))}
              />
            </label>
            {premierAcces && (
              <fieldset className="zephal-personnalisation" data-testid="bloc-personnalisation-premier-acces">
                <legend>Premier accès — Personnalisation obligatoire</legend>
                <label className="zephal-field">
                  <span className="zephal-label">Nouveau mot de passe personnel (6+ car.) *</span>
                  <input
                    type="password"
                    className="zephal-input"
                    data-testid="wifi-new-mdp"
                    autoComplete="new-password"
                    value={saisie.nouveauMdp}
                    onChange={(e) => r.changer('nouveauMdp', e.target.value)}
                  />
                </label>
                <label className="zephal-field">
                  <span className="zephal-label">Confirmer le nouveau mot de passe *</span>
                  <input
                    type="password"
                    className="zephal-input"
                    data-testid="wifi-new-mdp-confirm"
                    autoComplete="new-password"
                    value={saisie.nouveauMdpConfirmation}
                    onChange={(e) => r.changer('nouveauMdpConfirmation', e.target.value)}
                  />
                </label>
                <label className="zephal-field">
                  <span className="zephal-label">Nouveau PIN (6 chiffres) *</span>
                  <input
                    type="password"
                    className="zephal-input"
                    data-testid="wifi-new-pin"
                    inputMode="numeric"
                    maxLength={6}
                    value={saisie.nouveauPin}
                    onChange={(e) => r.changer('nouveauPin', chiffres(e.target.value))}
                  />
                </label>
                <label className="zephal-field">
                  <span className="zephal-label">Confirmer le nouveau PIN *</span>
                  <input
                    type="password"
                    className="zephal-input"
                    data-testid="wifi-new-pin-confirm"
                    inputMode="numeric"
                    maxLength={6}
                    value={saisie.nouveauPinConfirmation}
                    onChange={(e) => r.changer('nouveauPinConfirmation', chiffres(e.target.value))}
                  />
                </label>
              </fieldset>
            )}
            <button
              type="submit"
              className="zephal-btn primaire"
              data-testid="btn-connexion-collaborateur-wifi"
              disabled={occupe}
            >
              <Icone nom="cadenas" />
              {occupe
                ? 'Authentification sécurisée...'
                : premierAcces
                  ? "Enregistrer mes accès et ouvrir l'application"
                  : "Se connecter à l'équipe"}
            </button>
          </form>
        )}
      </section>
    </main>
  );
}
