// The team screen's writes on the main device: collaborator accounts and
// invitation codes, each stored with its journal entry in one transaction.
// The invitation list is read and written inside that transaction, so that a
// pull cycle storing the host's statuses at the same time is never undone.
import { nouvelUuid } from '../core/crypto/aleatoire';
import { CLES_META, maintenantIso, type BaseLocale } from '../core/db';
import { ACTIONS_JOURNAL } from '../core/journal/journal-actions';
import { ajouterJournal } from '../core/journal/journal';
import type { Compte } from '../core/compte';
import { genererSel, hacherSecret } from '../security/hachage';
import {
  compteCollaborateur,
  estProprietaire,
  verifierSaisieCollaborateur,
  type SaisieCollaborateur,
} from './collaborateurs';
import {
  ajouterInvitation,
  creerInvitation,
  lireListeInvitations,
  verifierCodeInvitation,
  type Invitation,
} from './invitations';
import type { Echec } from '../core/resultat';

export async function lireInvitations(base: BaseLocale): Promise<Invitation[]> {
  return lireListeInvitations((await base.meta.get(CLES_META.INVITATIONS))?.valeur);
}

async function ecrireInvitations(base: BaseLocale, liste: readonly Invitation[]): Promise<void> {
  await base.meta.put({ cle: CLES_META.INVITATIONS, valeur: [...liste] });
}

export type ResultatEquipe = Echec | { ok: true; message: string; invitations: Invitation[]; invitation?: Invitation };

/** Creates the account and its first invitation; writes nothing when a check fails. */
export async function creerCollaborateur(
  base: BaseLocale,
  saisie: SaisieCollaborateur,
  utilisateur: string,
  baseAdresse: string,
): Promise<ResultatEquipe> {
  const connus = (await base.comptes.toArray()) as unknown as Compte[];
  const verifie = verifierSaisieCollaborateur(saisie, connus);
  if (!verifie.ok) return verifie;
  // Hashed before the transaction: IndexedDB commits a transaction that waits on anything else.
  const sel_hex = genererSel();
  const [pin_hash_hex, mot_de_passe_hash_hex] = await Promise.all([
    hacherSecret(saisie.pin, sel_hex),
    hacherSecret(saisie.motDePasse, sel_hex),
  ]);
  const compte = compteCollaborateur(
    nouvelUuid(),
    verifie,
    { sel_hex, pin_hash_hex, mot_de_passe_hash_hex },
    maintenantIso(),
  );
  const invitation = creerInvitation(compte, verifie.telephone, baseAdresse);
  return base.transaction('rw', [base.comptes, base.meta, base.journal], async () => {
    // Checked again in the transaction: two quick clicks must not create the identifier twice.
    const tous = (await base.comptes.toArray()) as unknown as Compte[];
    const encore = verifierSaisieCollaborateur(saisie, tous);
    if (!encore.ok) return encore;
    await base.comptes.add({ ...compte });
    const invitations = ajouterInvitation(await lireInvitations(base), invitation);
    await ecrireInvitations(base, invitations);
    await ajouterJournal(base, utilisateur, ACTIONS_JOURNAL.AJOUT_COLLABORATEUR, compte.identifiant, compte.role);
    return {
      ok: true as const,
      invitations,
      invitation,
      message: `Collaborateur créé (premier accès protégé). Invitation ${invitation.code} valable 15 minutes prête.`,
    };
  });
}

/** A new invitation for an active collaborator; earlier ones stay as they are. No journal entry. */
export async function reinviter(base: BaseLocale, compte: Compte, baseAdresse: string): Promise<ResultatEquipe> {
  const invitation = creerInvitation(compte, compte.telephone_whatsapp ?? '', baseAdresse);
  const invitations = await base.transaction('rw', base.meta, async () => {
    const liste = ajouterInvitation(await lireInvitations(base), invitation);
    await ecrireInvitations(base, liste);
    return liste;
  });
  return {
    ok: true,
    invitations,
    invitation,
    message: `Nouvelle invitation 15 minutes générée pour ${compte.nom_complet} : code ${invitation.code}.`,
  };
}

/** The owner checks a code typed by hand; a code that fails changes nothing. */
export async function verifierCode(
  base: BaseLocale,
  saisie: string,
  maintenantMs: number = Date.now(),
): Promise<ResultatEquipe> {
  return base.transaction('rw', [base.meta, base.journal], async () => {
    const verification = verifierCodeInvitation(await lireInvitations(base), saisie, maintenantMs);
    if (!verification.ok) return verification;
    await ecrireInvitations(base, verification.liste);
    await ajouterJournal(
      base,
      verification.invitation.identifiant,
      ACTIONS_JOURNAL.INVITATION_VALIDEE,
      verification.invitation.code,
      '15min_ok',
    );
    return { ok: true as const, invitations: verification.liste, message: verification.message };
  });
}

/** Revokes or reactivates a collaborator; nothing happens for the owner. Returns null then. */
export async function basculerActif(
  base: BaseLocale,
  compte: Compte,
  utilisateur: string,
): Promise<{ compte: Compte; message: string } | null> {
  if (estProprietaire(compte)) return null;
  return base.transaction('rw', [base.comptes, base.journal], async () => {
    // The stored record is the reference: the host may have changed its credentials meanwhile.
    const stocke = ((await base.comptes.get(compte.id)) as unknown as Compte | undefined) ?? compte;
    const modifie: Compte = { ...stocke, actif: stocke.actif !== true };
    await base.comptes.put({ ...modifie });
    await ajouterJournal(
      base,
      utilisateur,
      modifie.actif ? ACTIONS_JOURNAL.REACTIVATION_COLLAB : ACTIONS_JOURNAL.REVOCATION_COLLAB,
      modifie.identifiant,
      modifie.role,
    );
    return {
      compte: modifie,
      message: modifie.actif
        ? `Compte ${modifie.identifiant} réactivé.`
        : `Accès de ${modifie.identifiant} révoqué immédiatement.`,
    };
  });
}
