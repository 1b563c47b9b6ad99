/**
 * A static file server on 127.0.0.1 for end-to-end suites (a random free port).
 *
 *   const serveur = await demarrerServeurStatique('/work/main/web/dist');
 *   await page.goto(`${serveur.url}/`);       // serveur.url = "http://127.0.0.1:PORT"
 *   await serveur.arreter();
 *
 * Unknown paths answer index.html (as the host does), so that the single-page application's own
 * routes such as "/rejoindre-equipe" load. Paths are resolved inside the folder only.
 */
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import { createServer, type IncomingMessage, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { extname, join, resolve, sep } from 'node:path';

const TYPES_MIME: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.map': 'application/json; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
  '.gif': 'image/gif',
  '.webp': 'image/webp',
  '.ico': 'image/x-icon',
  '.woff': 'font/woff',
  '.woff2': 'font/woff2',
  '.ttf': 'font/ttf',
  '.txt': 'text/plain; charset=utf-8',
  '.pdf': 'application/pdf',
  '.wasm': 'application/wasm',
};

export function typeMime(chemin: string): string {
  return TYPES_MIME[extname(chemin).toLowerCase()] ?? 'application/octet-stream';
}

export interface ServeurStatique {
  /** "http://127.0.0.1:PORT", without a trailing slash. */
  url: string;
  port: number;
  arreter(): Promise<void>;
}

async function fichierExistant(chemin: string): Promise<boolean> {
  try {
    return (await stat(chemin)).isFile();
  } catch {
    return false;
  }
}

/** The file a request path names inside `racine`, or null when it leaves the folder or is absent. */
async function fichierDemande(racine: string, urlDemandee: string): Promise<string | null> {
  let chemin: string;
  try {
    chemin = decodeURIComponent(new URL(urlDemandee, 'http://127.0.0.1').pathname);
  } catch {
    return null;
  }
  const complet = resolve(racine, '.' + chemin);
  if (complet !== racine && !complet.startsWith(racine + sep)) return null;
  if (await fichierExistant(complet)) return complet;
  const index = join(complet, 'index.html');
  if (await fichierExistant(index)) return index;
  return null;
}

export async function demarrerServeurStatique(dossier: string): Promise<ServeurStatique> {
  const racine = resolve(dossier);
  const indexRacine = join(racine, 'index.html');

  const repondre = async (requete: IncomingMessage, reponse: ServerResponse) => {
    if (requete.method !== 'GET' && requete.method !== 'HEAD') {
      reponse.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    const fichier = (await fichierDemande(racine, requete.url ?? '/')) ?? indexRacine;
    if (!(await fichierExistant(fichier))) {
      reponse.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('Introuvable');
      return;
    }
    const taille = (await stat(fichier)).size;
    reponse.writeHead(200, {
      'Content-Type': typeMime(fichier),
      'Content-Length': taille,
      'Cache-Control': 'no-store',
    });
    if (requete.method === 'HEAD') {
      reponse.end();
      return;
    }
    createReadStream(fichier).pipe(reponse);
  };

  const serveur = createServer((requete, reponse) => {
    repondre(requete, reponse).catch(() => {
      if (!reponse.headersSent) reponse.writeHead(500);
      reponse.end();
    });
  });
  await new Promise<void>((ok, echec) => {
    serveur.once('error', echec);
    serveur.listen(0, '127.0.0.1', () => ok());
  });
  const port = (serveur.address() as AddressInfo).port;
  return {
    url: `http://127.0.0.1:${port}`,
    port,
    arreter: () =>
      new Promise<void>((ok) => {
        serveur.closeAllConnections();
        serveur.close(() => ok());
      }),
  };
}
