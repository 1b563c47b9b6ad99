// Whether the page runs as a LAN client in a collaborator's browser: the LAN
// host marks the entry page it serves, and answers GET /api/wifi/info.
import { CHEMIN_REJOINDRE } from '../invitations';
import type { Fetch } from './api';
import { pageMarqueeParHoteLan } from '../../core/page-lan';

export interface DetectionClient {
  estSecondaire: boolean;
  /** The `invite` parameter of the page address, trimmed. */
  inviteParam: string;
  app_nom?: string;
  app_version?: string;
  structure_nom?: string;
  revision?: number;
}

export interface EnvironnementDetection {
  adresse: string;
  /** The page carries the host's marker (meta element named "zephal-wifi-host"). */
  marqueur: boolean;
  /** The desktop command bridge is present. */
  pont: boolean;
  fetch: Fetch;
}

export async function detecterModeClient(e: EnvironnementDetection): Promise<DetectionClient> {
  const url = new URL(e.adresse);
  const inviteParam = (url.searchParams.get('invite') ?? '').trim();
  const surChemin = url.pathname.includes(CHEMIN_REJOINDRE);
  const invitation = surChemin || inviteParam !== '';
  const non: DetectionClient = { estSecondaire: false, inviteParam };
  if (e.pont && !invitation) return non;
  if (!e.marqueur && !invitation) return non;

  let reponse: Response;
  try {
    reponse = await e.fetch('/api/wifi/info', { headers: { Accept: 'application/json' }, cache: 'no-store' });
  } catch {
    return { estSecondaire: invitation, inviteParam };
  }
  if (!reponse.ok) return { estSecondaire: invitation, inviteParam };
  if (!(reponse.headers.get('Content-Type') ?? '').includes('application/json')) return non;
  let info: Record<string, unknown> = {};
  try {
    info = (await reponse.json()) as Record<string, unknown>;
  } catch {
    // Read as an answer without the main-device flag.
  }
  if (info?.mode_principal !== true) return { estSecondaire: invitation, inviteParam };
  return {
    estSecondaire: true,
    inviteParam,
    app_nom: typeof info.app_nom === 'string' ? info.app_nom : undefined,
    app_version: typeof info.app_version === 'string' ? info.app_version : undefined,
    structure_nom: typeof info.structure_nom === 'string' ? info.structure_nom : undefined,
    revision: typeof info.revision === 'number' ? info.revision : undefined,
  };
}

/** The detection of this page, in a browser. */
export function detecterPage(pont: boolean): Promise<DetectionClient> {
  return detecterModeClient({
    adresse: window.location.href,
    marqueur: pageMarqueeParHoteLan(),
    pont,
    fetch: (entree, init) => window.fetch(entree, init),
  });
}
