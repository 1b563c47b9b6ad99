// PIN screen: unlocks the session with the PIN of any active account on this device.
import { useLayoutEffect, useRef, useState, type FormEvent } from 'react';
import { Icone } from '../core/Icone';
import { IDENTITE_PRODUIT, IMAGES_PRODUIT } from '../core/identite';
import { ajusterTitre } from '../core/mode-telephone';
import { comptePreselectionne, ecrireDernierCompte, lireDernierCompte, type Compte } from '../core/compte';
import { stockageLocal } from '../core/stockage';
import { statutPin, verifierDeverrouillage } from './deverrouillage';
import { ChampPin } from './ChampPin';

interface ProprietesEcranPin {
  comptes: readonly Compte[];
  raison: string;
  surDeverrouille(compte: Compte): void;
}

export function EcranPin({ comptes, raison, surDeverrouille }: ProprietesEcranPin) {
  const actifs = comptes.filter((c) => c.actif === true);
  const [identifiant, setIdentifiant] = useState(
    () => comptePreselectionne(comptes, lireDernierCompte(stockageLocal()))?.identifiant ?? '',
  );
  const [pin, setPin] = useState('');
  const [erreur, setErreur] = useState('');
  const [enCours, setEnCours] = useState(false);
  const titre = useRef<HTMLHeadingElement>(null);

  useLayoutEffect(() => {
    const element = titre.current;
    if (!element) return;
    const ajuster = () => ajusterTitre(element, 14, 20);
    ajuster();
    window.addEventListener('resize', ajuster);
    return () => window.removeEventListener('resize', ajuster);
  }, []);

  const soumettre = async (evenement: FormEvent) => {
    evenement.preventDefault();
    if (enCours) return;
    setEnCours(true);
    const resultat = await verifierDeverrouillage(comptes, identifiant, pin);
    setEnCours(false);
    if ('erreur' in resultat) {
      setErreur(resultat.erreur);
      if (resultat.erreur === 'Code PIN incorrect. Veuillez réessayer.') setPin('');
      return;
    }
    setErreur('');
    ecrireDernierCompte(stockageLocal(), resultat.compte.id);
    surDeverrouille(resultat.compte);
  };

  return (
    <main className="zephal-page-centree">
      <form
        className="zephal-card zephal-ecran-pin"
        data-testid="ecran-connexion"
        onSubmit={soumettre}
        noValidate
        aria-busy={enCours}
      >
        <div className="zephal-pin-logos">
          <img
            className="zephal-pin-icone"
            src={IMAGES_PRODUIT.iconeApplication}
            alt={`Logo VUV ${IDENTITE_PRODUIT.nom}`}
          />
          <span className="zephal-logo-editeur-plaque">
            <img src={IMAGES_PRODUIT.logoEditeur} alt="Logo officiel ZEPHAL" />
          </span>
        </div>
        <h2 className="zephal-pin-titre" ref={titre}>
          {IDENTITE_PRODUIT.nom}
        </h2>
        <p className="zephal-muted zephal-pin-raison">
          {raison || 'Session verrouillée — Déverrouillage local par PIN'}
        </p>
        <label className="zephal-field">
          <span className="zephal-label">Compte *</span>
          {actifs.length > 1 ? (
            <select
              className="zephal-select"
              data-testid="login-identifiant"
              value={identifiant}
              onChange={(e) => {
                setIdentifiant(e.target.value);
                setErreur('');
              }}
            >
              {actifs.map((c) => (
                <option key={c.id} value={c.identifiant}>
                  {c.nom_complet} ({c.identifiant})
                </option>
              ))}
            </select>
          ) : (
            <input
              className="zephal-input"
              data-testid="login-identifiant"
              autoComplete="username"
              value={identifiant}
              onChange={(e) => {
                setIdentifiant(e.target.value);
                setErreur('');
              }}
            />
          )}
        </label>
        <ChampPin
          testId="login-pin"
          indication="6 chiffres"
          valeur={pin}
          changer={(v) => {
            setPin(v);
            setErreur('');
          }}
        />
        <div className="zephal-pin-points">
          <span className="zephal-points" aria-hidden="true">
            {Array.from({ length: 6 }, (_, i) => (
              <span key={i} className={i < pin.length ? 'zephal-point plein' : 'zephal-point'} />
            ))}
          </span>
          <span className="zephal-muted" aria-live="polite" data-testid="statut-pin">
            {statutPin(pin.length, enCours)}
          </span>
        </div>
        <p className="zephal-error" role="alert" data-testid="erreur-connexion">
          {erreur}
        </p>
        <button
          type="submit"
          className="zephal-btn primaire zephal-btn-large"
          data-testid="bouton-deverrouiller"
          disabled={enCours}
        >
          <Icone nom="cadenas" />
          {enCours ? 'Vérification...' : "Déverrouiller l'application"}
        </button>
      </form>
    </main>
  );
}
