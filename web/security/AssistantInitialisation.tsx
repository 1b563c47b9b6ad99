// Two-step wizard that creates the owner account on the first start of a device.
import { ErreurProprietaireExistant } from './initialisation';
import { useEffect, useRef, useState, type FormEvent } from 'react';
import { IDENTITE_PRODUIT } from '../core/identite';
import { ListePays } from '../core/parametres/ListePays';
import type { Structure } from '../core/parametres/structure';
import { stockageLocal } from '../core/stockage';
import {
  changerPaysAssistant,
  construireStructure,
  ecrireBrouillon,
  effacerBrouillon,
  lireBrouillon,
  verifierAssistant,
  type ChampsAssistant,
} from './assistant';
import { nettoyerPin } from './deverrouillage';

interface ProprietesAssistant {
  surValider(identifiant: string, pin: string, structure: Structure): Promise<void>;
}

const MESSAGE_ECHEC_INITIALISATION = "L'initialisation n'a pas pu être enregistrée : réessayez.";

export function AssistantInitialisation({ surValider }: ProprietesAssistant) {
  const [champs, setChamps] = useState<ChampsAssistant>(() => lireBrouillon(stockageLocal()));
  const [pin, setPin] = useState('');
  const [confirmation, setConfirmation] = useState('');
  const [erreur, setErreur] = useState('');
  const [enCours, setEnCours] = useState(false);
  const premierRendu = useRef(true);

  useEffect(() => {
    if (premierRendu.current) {
      premierRendu.current = false;
      return;
    }
    ecrireBrouillon(stockageLocal(), champs);
  }, [champs]);

  const changer = <K extends keyof ChampsAssistant>(cle: K, valeur: ChampsAssistant[K]) =>
    setChamps((c) => ({ ...c, [cle]: valeur }));
  // A message belongs to its step: the PIN's error is not shown over the structure's fields.
  const allerA = (etape: 1 | 2) => {
    setErreur('');
    changer('etape', etape);
  };

  const soumettre = async (evenement: FormEvent) => {
    evenement.preventDefault();
    if (enCours) return;
    const message = verifierAssistant(champs.identifiant, pin, confirmation);
    if (message) {
      // Identifier and PIN are on step 1: the message is shown beside them.
      changer('etape', 1);
      setErreur(message);
      return;
    }
    setErreur('');
    setEnCours(true);
    try {
      await surValider(champs.identifiant.trim(), pin, construireStructure(champs));
      effacerBrouillon(stockageLocal());
    } catch (e) {
      // The wizard stays with its draft; the user may try again.
      setErreur(e instanceof ErreurProprietaireExistant ? e.message : MESSAGE_ECHEC_INITIALISATION);
      setEnCours(false);
    }
  };

  return (
    <main className="zephal-page-centree">
      <form className="zephal-card zephal-assistant" onSubmit={soumettre} noValidate aria-busy={enCours}>
        <h2 className="zephal-carte-titre">{IDENTITE_PRODUIT.nom}</h2>
        <p className="zephal-muted">Initialisation de l'appareil maître</p>
        {champs.etape === 1 ? (
          <div className="zephal-champs">
            <label className="zephal-field">
              <span className="zephal-label">Identifiant du Propriétaire *</span>
              <input
                className="zephal-input"
                data-testid="champ-identifiant"
                autoComplete="username"
                value={champs.identifiant}
                onChange={(e) => changer('identifiant', e.target.value)}
              />
            </label>
            <label className="zephal-field">
              <span className="zephal-label">Code PIN personnel (6 chiffres) *</span>
              <input
                className="zephal-input"
                data-testid="champ-pin"
                type="password"
                inputMode="numeric"
                autoComplete="new-password"
                maxLength={6}
                value={pin}
                onChange={(e) => setPin(nettoyerPin(e.target.value))}
              />
            </label>
            <label className="zephal-field">
              <span className="zephal-label">Confirmer le code PIN *</span>
              <input
                className="zephal-input"
                data-testid="champ-pin-confirmation"
                type="password"
                inputMode="numeric"
                autoComplete="new-password"
                maxLength={6}
                value={confirmation}
                onChange={(e) => setConfirmation(nettoyerPin(e.target.value))}
              />
            </label>
            <label className="zephal-field">
              <span className="zephal-label">Pays et devise (CFA / RDC hors ligne) *</span>
              <ListePays
                testId="champ-pays"
                code={champs.paysCode}
                surChoix={(code) => setChamps((c) => changerPaysAssistant(c, code))}
              />
            </label>
          </div>
        ) : (
          <div className="zephal-champs">
            <div className="zephal-rangee zephal-rangee-empilable">
              <label className="zephal-field" style={{ flexBasis: '65%' }}>
                <span className="zephal-label">Nom de votre structure</span>
                <input
                  className="zephal-input"
                  value={champs.nomOrganisme}
                  onChange={(e) => changer('nomOrganisme', e.target.value)}
                />
              </label>
              <label className="zephal-field" style={{ flexBasis: '35%' }}>
                <span className="zephal-label">Ville de signature</span>
                <input
                  className="zephal-input"
                  data-testid="champ-ville-signature"
                  value={champs.villeSignature}
                  onChange={(e) => {
                    const villeSignature = e.target.value;
                    setChamps((c) => ({ ...c, villeSignature, villeSaisie: villeSignature.trim() !== '' }));
                  }}
                />
              </label>
            </div>
            <div className="zephal-rangee zephal-rangee-empilable">
              <label className="zephal-field" style={{ flexBasis: '60%' }}>
                <span className="zephal-label">Nom complet du signataire</span>
                <input
                  className="zephal-input"
                  value={champs.signataireNom}
                  onChange={(e) => changer('signataireNom', e.target.value)}
                />
              </label>
              <label className="zephal-field" style={{ flexBasis: '40%' }}>
                <span className="zephal-label">Fonction du signataire</span>
                <input
                  className="zephal-input"
                  value={champs.signataireFonction}
                  onChange={(e) => changer('signataireFonction', e.target.value)}
                />
              </label>
            </div>
          </div>
        )}
        <p className="zephal-error" role="alert">
          {erreur}
        </p>
        <div className="zephal-actions">
          {champs.etape === 1 ? (
            <button type="button" className="zephal-btn" data-testid="assistant-etape-2" onClick={() => allerA(2)}>
              Configurer ma structure
            </button>
          ) : (
            <button type="button" className="zephal-btn" onClick={() => allerA(1)}>
              Précédent
            </button>
          )}
          <button
            type="submit"
            className="zephal-btn primaire"
            data-testid="bouton-creer-proprietaire"
            disabled={enCours}
          >
            {enCours ? 'Sécurisation du code PIN…' : 'Créer le compte et démarrer'}
          </button>
        </div>
      </form>
    </main>
  );
}
