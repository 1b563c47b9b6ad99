// The team screen of the main device: LAN sharing, collaborator creation and
// invitations, code verification, the accounts, and sync packages.
import { useCallback, useEffect, useState, type ChangeEvent, type FormEvent } from 'react';
import { obtenirBaseLocale } from '../../core/db';
import { Icone } from '../../core/Icone';
import { useShell } from '../../core/ecran/contexte';
import { base64DepuisTexte } from '../../core/services/base64';
import { enregistrerFichier } from '../../core/services/livraison';
import type { Compte } from '../../core/compte';
import { CHOIX_ROLES_COLLABORATEUR } from '../../core/roles';
import {
  indicatifWhatsApp,
  NOM_WIFI_PAR_DEFAUT,
  ROLE_COLLABORATEUR_PAR_DEFAUT,
  telephoneApresChangementPays,
} from '../collaborateurs';
import { MESSAGE_ROLE_EQUIPE, operationsEquipe as op } from '../operations-autorisees';
import { BlocInvitation } from './BlocInvitation';
import { CartePartage } from './CartePartage';
import { useEquipe, useEtatPartage } from './contexte-equipe';
import { TableComptes } from './TableComptes';

const chiffres = (texte: string) => texte.replace(/\D+/g, '').slice(0, 6);

const MESSAGE_ERREUR_EQUIPE = "Erreur de la base de données locale : l'opération n'a pas été enregistrée.";
export const MESSAGE_LIEN_APRES_PARTAGE =
  'Le partage Wi-Fi est arrêté : le lien et le QR code de cette invitation fonctionneront une fois le partage démarré.';

export function EcranEquipe() {
  const shell = useShell();
  const equipe = useEquipe();
  const partage = equipe?.partage ?? null;
  const etat = useEtatPartage(partage);
  const base = obtenirBaseLocale();
  const [comptes, setComptes] = useState<Compte[]>([]);
  const [nomComplet, setNomComplet] = useState('');
  const [identifiant, setIdentifiant] = useState('');
  const [motDePasse, setMotDePasse] = useState('');
  const [pin, setPin] = useState('');
  const [role, setRole] = useState<string>(ROLE_COLLABORATEUR_PAR_DEFAUT);
  // The prefix follows the organisation's country as the settings change it, without a reload.
  const indicatif = indicatifWhatsApp(shell.structure);
  const [telephone, setTelephone] = useState(indicatif);
  useEffect(() => setTelephone((t) => telephoneApresChangementPays(t, indicatif)), [indicatif]);
  const [wifi, setWifi] = useState(NOM_WIFI_PAR_DEFAUT);
  const [code, setCode] = useState('');
  const [occupe, setOccupe] = useState(false);

  const acteur = { role: shell.compte?.role, clientLan: shell.clientLan };
  const afficher = useCallback((message: string) => partage?.definirMessage(message), [partage]);
  const versionComptes = etat?.versionComptes ?? 0;
  useEffect(() => {
    let annule = false;
    base.comptes
      .toArray()
      .then((tous) => {
        if (!annule) setComptes(tous as unknown as Compte[]);
      })
      .catch(() => {});
    return () => {
      annule = true;
    };
  }, [base, versionComptes]);

  if (!partage || !etat) return null;

  const comptesChanges = () => partage.signalerComptes();

  const creer = async (evenement: FormEvent) => {
    evenement.preventDefault();
    if (occupe) return;
    if (!shell.droits.peutGererEquipe || shell.clientLan) return afficher(MESSAGE_ROLE_EQUIPE);
    setOccupe(true);
    try {
      const r = await op.creerCollaborateur(
        acteur,
        base,
        { nomComplet, identifiant, motDePasse, pin, role, telephone },
        shell.utilisateur,
        partage.adresseBase(),
      );
      if (!r.ok) return afficher(r.message);
      partage.prendreInvitations(r.invitations, r.invitation);
      setNomComplet('');
      setIdentifiant('');
      setMotDePasse('');
      setPin('');
      comptesChanges();
      await partage.publierMaintenant();
      afficher(avecAvertissementLien(r.message));
    } catch {
      afficher(MESSAGE_ERREUR_EQUIPE);
    } finally {
      setOccupe(false);
    }
  };

  /** Every action of the screen: a role that may not manage the team is refused, and a failure is said in French. */
  const protege = async (action: () => Promise<void>) => {
    if (!shell.droits.peutGererEquipe || shell.clientLan) return afficher(MESSAGE_ROLE_EQUIPE);
    try {
      await action();
    } catch {
      afficher(MESSAGE_ERREUR_EQUIPE);
    }
  };
  const avecAvertissementLien = (message: string) =>
    partage.partageActif() ? message : `${message} ${MESSAGE_LIEN_APRES_PARTAGE}`;

  const inviter = (compte: Compte) =>
    protege(async () => {
      const r = await op.reinviter(acteur, base, compte, partage.adresseBase());
      if (!r.ok) return afficher(r.message);
      partage.prendreInvitations(r.invitations, r.invitation);
      await partage.publierMaintenant();
      afficher(avecAvertissementLien(r.message));
    });

  const basculer = (compte: Compte) =>
    protege(async () => {
      const issue = await op.basculerActif(acteur, base, compte, shell.utilisateur);
      if (!issue.ok) return afficher(issue.message);
      const r = issue.resultat;
      if (!r) return;
      await partage.apresBasculeCompte();
      afficher(r.message);
    });

  const verifier = (evenement: FormEvent) => {
    evenement.preventDefault();
    return protege(async () => {
      const r = await op.verifierCode(acteur, base, code);
      if (!r.ok) return afficher(r.message);
      partage.prendreInvitations(r.invitations);
      setCode('');
      afficher(r.message);
    });
  };

  const exporter = () =>
    protege(async () => {
      const r = await op.exporterPaquet(acteur, base, async (nom, type, texte) =>
        enregistrerFichier(nom, type, base64DepuisTexte(texte), false),
      );
      afficher(r.message);
    });

  const importer = async (evenement: ChangeEvent<HTMLInputElement>) => {
    const fichier = evenement.target.files?.[0];
    evenement.target.value = '';
    if (!fichier) return;
    let texte: string;
    try {
      texte = await fichier.text();
    } catch {
      return afficher('Fichier de synchronisation invalide.');
    }
    await protege(async () => {
      const r = await op.importerPaquet(acteur, base, texte, shell.utilisateur);
      await shell.recompter();
      if (r.ok) equipe?.conflits.ajouter(r.conflits);
      afficher(r.message);
    });
  };

  const invitation = etat.invitationCourante;
  return (
    <section className="zephal-ecran zephal-ecran-equipe" data-testid="ecran-equipe">
      <h2 className="zephal-ecran-titre">Équipe & Wi-Fi local</h2>
      <p className="zephal-info-ligne" data-testid="message-equipe" role="status">
        {etat.message}
      </p>

      <CartePartage partage={partage} etat={etat} />

      <form className="zephal-card zephal-carte-equipe" onSubmit={creer}>
        <h3 className="zephal-carte-titre">Créer un collaborateur & générer son invitation (15 min)</h3>
        <div className="zephal-grille-equipe">
          <label className="zephal-field">
            <span className="zephal-label">Nom complet *</span>
            <input
              className="zephal-input"
              data-testid="collab-nom"
              value={nomComplet}
              onChange={(e) => setNomComplet(e.target.value)}
            />
          </label>
          <label className="zephal-field">
            <span className="zephal-label">Identifiant *</span>
            <input
              className="zephal-input"
              data-testid="collab-id"
              autoCapitalize="none"
              value={identifiant}
              onChange={(e) => setIdentifiant(e.target.value)}
            />
          </label>
          <label className="zephal-field">
            <span className="zephal-label">Mot de passe *</span>
            <input
              type="password"
              className="zephal-input"
              data-testid="collab-mdp"
              autoComplete="new-password"
              placeholder="6 caractères min."
              value={motDePasse}
              onChange={(e) => setMotDePasse(e.target.value)}
            />
          </label>
          <label className="zephal-field">
            <span className="zephal-label">PIN (6 chiffres) *</span>
            <input
              type="password"
              className="zephal-input"
              data-testid="collab-pin"
              inputMode="numeric"
              autoComplete="off"
              maxLength={6}
              value={pin}
              onChange={(e) => setPin(chiffres(e.target.value))}
            />
          </label>
          <label className="zephal-field">
            <span className="zephal-label">Rôle</span>
            <select
              className="zephal-select"
              data-testid="collab-role"
              value={role}
              onChange={(e) => setRole(e.target.value)}
            >
              {CHOIX_ROLES_COLLABORATEUR.map((r) => (
                <option key={r.valeur} value={r.valeur}>
                  {r.libelle}
                </option>
              ))}
            </select>
          </label>
          <label className="zephal-field">
            <span className="zephal-label">N° WhatsApp</span>
            <input
              className="zephal-input"
              data-testid="collab-whatsapp"
              inputMode="tel"
              value={telephone}
              onChange={(e) => setTelephone(e.target.value)}
            />
          </label>
          <label className="zephal-field">
            <span className="zephal-label">Nom Wi-Fi</span>
            <input
              className="zephal-input"
              data-testid="collab-wifi"
              value={wifi}
              onChange={(e) => setWifi(e.target.value)}
            />
          </label>
        </div>
        <div className="zephal-actions">
          <button type="submit" className="zephal-btn primaire" data-testid="btn-creer-collab" disabled={occupe}>
            <Icone nom="ajouter-utilisateur" />
            Créer collaborateur & invitation 15 min
          </button>
        </div>
      </form>

      {invitation && (
        <BlocInvitation
          invitation={invitation}
          wifi={wifi}
          proprietaire={shell.compte?.nom_complet ?? shell.utilisateur}
          afficherMessage={afficher}
        />
      )}

      <form className="zephal-card zephal-carte-equipe" onSubmit={verifier}>
        <h3 className="zephal-carte-titre">Vérifier un code d'invitation (15 minutes)</h3>
        <div className="zephal-rangee">
          <input
            className="zephal-input"
            data-testid="input-rejoindre-code"
            inputMode="numeric"
            maxLength={6}
            placeholder="Code à 6 chiffres"
            aria-label="Code d'invitation"
            value={code}
            onChange={(e) => setCode(chiffres(e.target.value))}
          />
          <button type="submit" className="zephal-btn primaire" data-testid="btn-valider-code">
            <Icone nom="valider" />
            Valider l'invitation
          </button>
        </div>
      </form>

      <TableComptes comptes={comptes} inviter={(c) => void inviter(c)} basculer={(c) => void basculer(c)} />

      <section className="zephal-card zephal-carte-equipe">
        <h3 className="zephal-carte-titre">Paquets de synchronisation</h3>
        <div className="zephal-actions">
          <button
            type="button"
            className="zephal-btn"
            data-testid="btn-exporter-paquet-sync"
            onClick={() => void exporter()}
          >
            <Icone nom="exporter" />
            Exporter paquet sync (.json)
          </button>
          <label className="zephal-btn" data-testid="label-importer-paquet-sync">
            <Icone nom="importer" />
            Importer paquet sync (.json)
            <input
              type="file"
              accept="application/json"
              className="zephal-fichier-cache"
              data-testid="input-importer-paquet-sync"
              onChange={(e) => void importer(e)}
            />
          </label>
        </div>
      </section>
    </section>
  );
}
