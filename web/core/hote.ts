// The desktop host's command bridge, typed once for every caller.
//
// Inside the desktop window the shell injects `window.__ZEPHAL_HOST__.invoke(commande, arguments)`,
// which resolves with the command's value or rejects with its French error text. A page served to a
// browser (LAN client, or the application previewed in a browser) has no bridge.

/** Each host command: its arguments as sent and its result on success. */
export interface CommandesHote {
  enregistrer_fichier_local: {
    arguments: { dossierApp: string; nomFichier: string; contenuBase64: string; ouvrirApres: boolean };
    /** Full path of the written file. */
    resultat: string;
  };
  ouvrir_url_externe: { arguments: { url: string }; resultat: null };
  /** The LAN documents come back as JSON text, parsed by the caller. */
  demarrer_serveur_wifi: { arguments: { port: number; snapshotJson: string }; resultat: string };
  arreter_serveur_wifi: { arguments: Record<string, never>; resultat: null };
  etat_serveur_wifi: { arguments: Record<string, never>; resultat: string };
  maj_snapshot_wifi: { arguments: { snapshotJson: string }; resultat: string };
  /** What changed since the last publication; refused (French text) when the host did not receive that one. */
  maj_delta_wifi: { arguments: { deltaJson: string }; resultat: string };
  tirer_mutations_wifi: { arguments: Record<string, never>; resultat: string };
  revoquer_session_wifi: { arguments: { token: string }; resultat: null };
}

export type CommandeHote = keyof CommandesHote;

/** The bridge as the shell exposes it. */
export interface PontHote {
  invoke(commande: string, argumentsCommande?: Record<string, unknown>): Promise<unknown>;
}

declare global {
  interface Window {
    __ZEPHAL_HOST__?: PontHote;
  }
}

function pont(): PontHote | undefined {
  if (typeof window === 'undefined') return undefined;
  const candidat = window.__ZEPHAL_HOST__;
  return candidat && typeof candidat.invoke === 'function' ? candidat : undefined;
}

/** True inside the desktop application (the web view exposes the host's invoke function). */
export function hotePresent(): boolean {
  return pont() !== undefined;
}

export type ResultatHote<T> = { ok: true; valeur: T } | { ok: false; erreur: string };

/** The text a rejected call carries: the host's French message. */
export function texteErreur(erreur: unknown): string {
  if (erreur instanceof Error) return erreur.message;
  if (typeof erreur === 'string') return erreur;
  return String(erreur);
}

/**
 * Runs a host command. Never throws: a missing bridge or a rejected call comes back as
 * `{ ok: false, erreur }` with the French text.
 */
export async function invoquerHote<C extends CommandeHote>(
  commande: C,
  argumentsCommande: CommandesHote[C]['arguments'],
): Promise<ResultatHote<CommandesHote[C]['resultat']>> {
  const p = pont();
  if (!p) return { ok: false, erreur: "L'application de bureau n'est pas disponible." };
  try {
    const valeur = (await p.invoke(commande, argumentsCommande)) as CommandesHote[C]['resultat'];
    return { ok: true, valeur };
  } catch (erreur) {
    return { ok: false, erreur: texteErreur(erreur) };
  }
}
