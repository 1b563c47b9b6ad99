/**
 * The host's real command table without a window: build/host_stdio, one JSON request a line.
 *
 *   const hote = await demarrerHoteStdio();            // temporary HOME, nothing is really opened
 *   await hote.invoke('enregistrer_fichier_local', { dossierApp: 'ZEPHAL Trelmo Pro', ... });
 *   hote.ouvertures();                                  // files and links the host would have opened
 *   await hote.arreter();                               // also removes the temporary HOME
 *
 * `invoke` behaves like the window's `window.__ZEPHAL_HOST__.invoke`: it resolves with the command's
 * value or rejects with an Error whose message is the host's French text. A test can forward a page's
 * invoke to it (Playwright `exposeFunction`) to run the front end against the real host. The host's
 * events (lines without an id, `{"evenement": "mutations_wifi"}`) go to `surEvenement`'s listeners.
 */
import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { DOSSIER_WEB } from './page-de-test';

export const DOSSIER_BUILD = resolve(DOSSIER_WEB, '..', 'build');
export const CHEMIN_HOST_STDIO = join(DOSSIER_BUILD, 'host_stdio');

export interface HoteStdio {
  /** The temporary HOME: saved files land under `${maison}/Documents`. */
  maison: string;
  invoke(commande: string, args?: unknown): Promise<unknown>;
  /** Calls `rappel` with the name of each event the host sends; returns the unsubscription. */
  surEvenement(rappel: (nom: string) => void): () => void;
  /** What the host would have opened (files and links), in order. */
  ouvertures(): string[];
  arreter(): Promise<void>;
}

interface Reponse {
  id?: number;
  evenement?: string;
  ok?: unknown;
  erreur?: string;
}

/** The environment of a host that writes only inside `maison` (its temporary folder is created). */
export function environnementIsole(maison: string): Record<string, string> {
  mkdirSync(join(maison, 'tmp'), { recursive: true });
  return {
    PATH: process.env.PATH ?? '/usr/bin:/bin',
    HOME: maison,
    XDG_CONFIG_HOME: join(maison, '.config'),
    XDG_DATA_HOME: join(maison, '.local', 'share'),
    XDG_CACHE_HOME: join(maison, '.cache'),
    TMPDIR: join(maison, 'tmp'),
  };
}

/** `env`: extra variables of the host's environment (a benchmark's knobs). */
export async function demarrerHoteStdio(env: Record<string, string> = {}): Promise<HoteStdio> {
  if (!existsSync(CHEMIN_HOST_STDIO)) throw new Error(`${CHEMIN_HOST_STDIO} absent : lancer scripts/build`);
  const maison = mkdtempSync(join(tmpdir(), 'zephal-hote-'));
  const journal = join(maison, 'ouvertures.txt');
  const processus: ChildProcessWithoutNullStreams = spawn(CHEMIN_HOST_STDIO, [], {
    // The LAN client pages are opened as http://zephal-lan.test:{port} (not a secure context); the
    // host answers that name only when told so, as a test.
    env: {
      ...environnementIsole(maison),
      ZEPHAL_OUVREUR_JOURNAL: journal,
      ZEPHAL_LAN_NOMS_AUTORISES: 'zephal-lan.test',
      ...env,
    },
  });
  let sortie = '';
  processus.stderr.on('data', (morceau: Buffer) => (sortie += morceau.toString()));

  const enAttente = new Map<number, { resolve: (v: unknown) => void; reject: (e: Error) => void }>();
  let prochainId = 1;
  let termine = false;
  const fin = new Promise<void>((ok) =>
    processus.on('close', (code) => {
      termine = true;
      for (const { reject } of enAttente.values()) reject(new Error(`host_stdio arrêté (code ${code}) ${sortie}`));
      enAttente.clear();
      ok();
    }),
  );

  const ecouteurs = new Set<(nom: string) => void>();
  createInterface({ input: processus.stdout }).on('line', (ligne) => {
    const reponse = JSON.parse(ligne) as Reponse;
    if (reponse.id === undefined) {
      if (typeof reponse.evenement === 'string') for (const e of [...ecouteurs]) e(reponse.evenement);
      return;
    }
    const appel = enAttente.get(reponse.id);
    if (!appel) return;
    enAttente.delete(reponse.id);
    if (reponse.erreur !== undefined) appel.reject(new Error(reponse.erreur));
    else appel.resolve(reponse.ok);
  });

  return {
    maison,
    invoke(commande, args) {
      if (termine) return Promise.reject(new Error('host_stdio arrêté'));
      const id = prochainId++;
      return new Promise((resolve, reject) => {
        enAttente.set(id, { resolve, reject });
        processus.stdin.write(JSON.stringify({ id, commande, arguments: args ?? null }) + '\n');
      });
    },
    surEvenement(rappel) {
      ecouteurs.add(rappel);
      return () => ecouteurs.delete(rappel);
    },
    ouvertures() {
      return existsSync(journal) ? readFileSync(journal, 'utf8').split('\n').filter(Boolean) : [];
    },
    async arreter() {
      if (!termine) processus.stdin.end();
      await fin;
      rmSync(maison, { recursive: true, force: true });
    },
  };
}
