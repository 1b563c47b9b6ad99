// Recovery screen: the web view's database is empty but the host's durable copy
// holds this computer's data. The owner's PIN, checked against the copy's own
// account, rebuilds the database; no wizard, no second owner.
import { useState, type FormEvent } from 'react';
import { Icone } from '../core/Icone';
import type { Compte } from '../core/compte';
import { messageDonneesRetrouvees } from '../core/copie/textes';
import { verifierDeverrouillage } from './deverrouillage';
import { ChampPin } from './ChampPin';

interface ProprietesEcranRecuperation {
  enregistrements: number;
  derniereModification: string;
  comptes: readonly Compte[];
  /** Rebuilds the database; the progress callback receives the records done. */
  reconstruire(surProgres: (faits: number) => void): Promise<{ journalIntegre: boolean }>;
  surRecupere(compte: Compte): void;
}

export function EcranRecuperation(p: ProprietesEcranRecuperation) {
  const proprietaires = p.comptes.filter((c) => c.role === 'proprietaire' && c.actif !== false);
  const [identifiant, setIdentifiant] = useState(proprietaires[0]?.identifiant ?? '');
  const [pin, setPin] = useState('');
  const [erreur, setErreur] = useState('');
  const [faits, setFaits] = useState<number | null>(null);

  const soumettre = async (evenement: FormEvent) => {
    evenement.preventDefault();
    if (faits !== null) return;
    const verification = await verifierDeverrouillage(proprietaires, identifiant, pin);
    if ('erreur' in verification) {
      setErreur(verification.erreur);
      return;
    }
    setErreur('');
    setFaits(0);
    try {
      const resultat = await p.reconstruire(setFaits);
      if (!resultat.journalIntegre) {
        setErreur("Données rétablies, mais le journal d'audit ne se vérifie pas : consultez-le dans l'application.");
      }
      p.surRecupere(verification.compte);
    } catch (e) {
      setFaits(null);
      setErreur(`Les données n'ont pas pu être rétablies : ${e instanceof Error ? e.message : String(e)}`);
    }
  };

  return (
    <main className="zephal-page-centree">
      <form
        className="zephal-card zephal-ecran-pin"
        data-testid="ecran-recuperation"
        onSubmit={soumettre}
        noValidate
        aria-busy={faits !== null}
      >
        <h2 className="zephal-pin-titre">Données retrouvées</h2>
        <p className="zephal-muted" data-testid="recuperation-resume">
          {messageDonneesRetrouvees(p.enregistrements, p.derniereModification)}
        </p>
        <p className="zephal-muted">Saisissez le code PIN du Propriétaire pour les rétablir dans cette fenêtre.</p>
        <label className="zephal-field">
          <span className="zephal-label">Compte *</span>
          <input
            className="zephal-input"
            data-testid="recuperation-identifiant"
            autoComplete="username"
            value={identifiant}
            onChange={(e) => setIdentifiant(e.target.value)}
          />
        </label>
        <ChampPin
          testId="recuperation-pin"
          valeur={pin}
          changer={(v) => {
            setPin(v);
            setErreur('');
          }}
        />
        <p className="zephal-muted" aria-live="polite" data-testid="recuperation-progres">
          {faits === null
            ? ''
            : `Rétablissement en cours : ${faits.toLocaleString('fr-FR')} sur ${p.enregistrements.toLocaleString('fr-FR')} enregistrements…`}
        </p>
        <p className="zephal-error" role="alert" data-testid="recuperation-erreur">
          {erreur}
        </p>
        <button
          type="submit"
          className="zephal-btn primaire zephal-btn-large"
          data-testid="bouton-recuperer"
          disabled={faits !== null}
        >
          <Icone nom="cadenas" />
          {faits === null ? 'Rétablir mes données' : 'Rétablissement...'}
        </button>
      </form>
    </main>
  );
}
