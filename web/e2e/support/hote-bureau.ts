/**
 * The real desktop application in a virtual X server, driven through WebKitWebDriver.
 *
 *   const ecran = await demarrerXvfb();
 *   const pilote = await demarrerPilote(ecran, maison);          // WebKitWebDriver with HOME=maison
 *   const app = await pilote.ouvrirApplication();                 // starts the executable's test build
 *   await app.executer<string>('return document.title');
 *   await app.executerAsync<unknown>('window.__ZEPHAL_HOST__.invoke(...).then(done)');
 *   const fenetre = await app.fenetre();                          // X window id, geometry, capture
 *   await creerProprietaireDansFenetre(app, '123456');            // first-start wizard to the home screen
 *   await app.fermer();                                           // ends the session, waits for the window to close
 *   await pilote.arreter(); await ecran.arreter();
 *
 * The test build (build/zephal-trelmo-pro-webdriver) is the application plus WebDriver automation;
 * the shipped build/zephal-trelmo-pro never allows it. Its window is found by its title with xdotool
 * and measured with xwininfo; ImageMagick's import captures it.
 */
import { execFile, spawn, type ChildProcess } from 'node:child_process';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { createServer } from 'node:net';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { DOSSIER_BUILD, environnementIsole } from './hote-stdio';

const executer = promisify(execFile);

export const CHEMIN_APPLICATION_PILOTABLE = join(DOSSIER_BUILD, 'zephal-trelmo-pro-webdriver');
export const TITRE_FENETRE = 'ZEPHAL Trelmo Pro';

export interface Ecran {
  display: string;
  arreter(): Promise<void>;
}

function arreterProcessus(processus: ChildProcess): Promise<void> {
  if (processus.exitCode !== null || processus.signalCode !== null) return Promise.resolve();
  return new Promise((ok) => {
    processus.once('exit', () => ok());
    processus.kill('SIGTERM');
  });
}

/** A virtual X server on a free display number (Xvfb picks it and reports it). */
export function demarrerXvfb(): Promise<Ecran> {
  return new Promise((ok, echec) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
    });
    let numero = '';
    xvfb.once('error', echec);
    xvfb.once('exit', (code) => echec(new Error(`Xvfb arrêté (code ${code})`)));
    (xvfb.stdio[3] as NodeJS.ReadableStream).on('data', (morceau: Buffer) => {
      numero += morceau.toString();
      if (numero.includes('\n')) ok({ display: `:${numero.trim()}`, arreter: () => arreterProcessus(xvfb) });
    });
  });
}

/** Processes started with HOME=maison (the application and its web view's), apart from `sauf`. */
function processusDeLaMaison(maison: string, sauf?: number): number[] {
  const marque = `\0HOME=${maison}\0`;
  return readdirSync('/proc')
    .filter((nom) => /^\d+$/.test(nom) && Number(nom) !== sauf)
    .filter((nom) => {
      try {
        return `\0${readFileSync(`/proc/${nom}/environ`, 'latin1')}`.includes(marque);
      } catch {
        return false; // gone, or not ours to read
      }
    })
    .map(Number);
}

function portLibre(): Promise<number> {
  return new Promise((ok, echec) => {
    const serveur = createServer();
    serveur.once('error', echec);
    serveur.listen(0, '127.0.0.1', () => {
      const { port } = serveur.address() as { port: number };
      serveur.close(() => ok(port));
    });
  });
}

const attendre = (ms: number) => new Promise((ok) => setTimeout(ok, ms));

interface ReponseWebDriver<T> {
  value: T & { error?: string; message?: string };
}

export interface Geometrie {
  largeur: number;
  hauteur: number;
}

export interface FenetreX {
  id: string;
  geometrie(): Promise<Geometrie>;
  redimensionner(largeur: number, hauteur: number): Promise<void>;
  /** Number of distinct colours in the window: 1 for a blank window. */
  couleurs(): Promise<number>;
  /** Writes a PNG of the window to `chemin`, for a person to look at. */
  capturer(chemin: string): Promise<void>;
}

export interface ApplicationPilotee {
  executer<T>(script: string, ...args: unknown[]): Promise<T>;
  /** Runs `script` with `done` bound to the callback that ends it. */
  executerAsync<T>(script: string, ...args: unknown[]): Promise<T>;
  fenetre(): Promise<FenetreX>;
  fermer(): Promise<void>;
}

export interface Pilote {
  ouvrirApplication(): Promise<ApplicationPilotee>;
  arreter(): Promise<void>;
}

export async function demarrerPilote(ecran: Ecran, maison: string): Promise<Pilote> {
  if (!existsSync(CHEMIN_APPLICATION_PILOTABLE)) {
    throw new Error(`${CHEMIN_APPLICATION_PILOTABLE} absent : lancer scripts/build`);
  }
  const env = { ...environnementIsole(maison), DISPLAY: ecran.display };
  const port = await portLibre();
  const pilote = spawn('WebKitWebDriver', [`--port=${port}`, '--host=local'], { env, stdio: 'ignore' });
  const base = `http://127.0.0.1:${port}`;

  async function requete<T>(methode: string, chemin: string, corps?: unknown): Promise<T> {
    const reponse = await fetch(base + chemin, {
      method: methode,
      headers: corps === undefined ? undefined : { 'content-type': 'application/json' },
      body: corps === undefined ? undefined : JSON.stringify(corps),
    });
    const json = (await reponse.json()) as ReponseWebDriver<T>;
    if (!reponse.ok) throw new Error(`WebDriver ${chemin} : ${json.value.error} ${json.value.message ?? ''}`);
    return json.value;
  }

  for (let essai = 0; ; essai++) {
    try {
      await requete('GET', '/status');
      break;
    } catch (erreur) {
      if (essai > 100) throw erreur;
      await attendre(50);
    }
  }

  async function fenetrePresente(): Promise<boolean> {
    const xenv = { ...process.env, DISPLAY: ecran.display };
    const recherche = await executer('xdotool', ['search', '--name', `^${TITRE_FENETRE}$`], { env: xenv }).catch(
      () => ({ stdout: '' }),
    );
    return recherche.stdout.trim() !== '';
  }

  async function fenetreX(): Promise<FenetreX> {
    const xenv = { ...process.env, DISPLAY: ecran.display };
    const { stdout } = await executer('xdotool', ['search', '--name', `^${TITRE_FENETRE}$`], { env: xenv });
    const id = stdout.trim().split('\n')[0];
    if (!id) throw new Error(`fenêtre « ${TITRE_FENETRE} » introuvable`);
    return {
      id,
      async geometrie() {
        const info = (await executer('xwininfo', ['-id', id], { env: xenv })).stdout;
        const valeur = (nom: string) => Number(new RegExp(`${nom}:\\s+(\\d+)`).exec(info)?.[1]);
        return { largeur: valeur('Width'), hauteur: valeur('Height') };
      },
      async redimensionner(largeur, hauteur) {
        await executer('xdotool', ['windowsize', '--sync', id, String(largeur), String(hauteur)], {
          env: xenv,
          timeout: 5000,
        }).catch(() => undefined); // --sync waits for the size asked for, which the minimum refuses
      },
      async couleurs() {
        const { stdout } = await executer('import', ['-window', id, '-format', '%k', 'info:'], { env: xenv });
        return Number(stdout.trim());
      },
      async capturer(chemin) {
        await executer('import', ['-window', id, chemin], { env: xenv });
      },
    };
  }

  return {
    async ouvrirApplication() {
      const session = await requete<{ sessionId: string }>('POST', '/session', {
        capabilities: {
          alwaysMatch: { 'webkitgtk:browserOptions': { binary: CHEMIN_APPLICATION_PILOTABLE, args: [] } },
        },
      });
      const chemin = `/session/${session.sessionId}`;
      const app: ApplicationPilotee = {
        executer: (script, ...args) => requete('POST', `${chemin}/execute/sync`, { script, args }),
        executerAsync: (script, ...args) =>
          requete('POST', `${chemin}/execute/async`, {
            script: `const done = arguments[arguments.length - 1];\n${script}`,
            args,
          }),
        fenetre: fenetreX,
        async fermer() {
          await requete('DELETE', chemin);
          // The next start must not meet this one still writing its web data, and the temporary
          // HOME can be removed once its processes (the application and its web view's) are gone.
          for (let essai = 0; essai < 100 && (await fenetrePresente()); essai++) await attendre(100);
          for (let essai = 0; essai < 100 && processusDeLaMaison(maison, pilote.pid).length > 0; essai++) {
            await attendre(100);
          }
        },
      };
      // The entry page is loaded and its script has run once the bridge and the root are there.
      for (let essai = 0; ; essai++) {
        const pret = await app.executer<boolean>(
          "return document.readyState === 'complete' && !!window.__ZEPHAL_HOST__ && document.getElementById('root')?.childElementCount > 0",
        );
        if (pret) return app;
        if (essai > 200) throw new Error("la page de l'application ne s'affiche pas");
        await attendre(50);
      }
    },
    arreter: () => arreterProcessus(pilote),
  };
}

/** Sets a React-controlled field's value through the native setter, as typing does. */
export const saisirDansFenetre = (app: ApplicationPilotee, testId: string, valeur: string) =>
  app.executer(
    `const champ = document.querySelector('[data-testid="' + arguments[0] + '"]');
     Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(champ, arguments[1]);
     champ.dispatchEvent(new Event('input', { bubbles: true }));`,
    testId,
    valeur,
  );

export const cliquerDansFenetre = (app: ApplicationPilotee, testId: string) =>
  app.executer("document.querySelector('[data-testid=\"' + arguments[0] + '\"]').click()", testId);

export async function attendreDansFenetre(app: ApplicationPilotee, selecteur: string, secondes = 30): Promise<void> {
  for (let essai = 0; essai < secondes * 10; essai++) {
    if (await app.executer<boolean>('return !!document.querySelector(arguments[0])', selecteur)) return;
    await attendre(100);
  }
  throw new Error(`${selecteur} absent de la fenêtre`);
}

/**
 * Creates the owner in the native window and waits for the home screen. WebDriver may run a
 * script while the page waits on a synchronous call of its own (local storage) in the middle of
 * a React render: the value typed then does not reach the wizard's state, and its click answers
 * that the PIN is missing. A real keyboard never lands there; here the PIN is typed again when
 * the wizard is still there, empty, after its click. The PIN's hash takes its full 600,000
 * iterations, which a loaded machine makes slow: up to three minutes per try.
 */
export async function creerProprietaireDansFenetre(app: ApplicationPilotee, pin: string): Promise<void> {
  for (let essai = 0; essai < 3; essai++) {
    await attendreDansFenetre(app, '[data-testid="bouton-creer-proprietaire"]');
    await saisirDansFenetre(app, 'champ-pin', pin);
    await saisirDansFenetre(app, 'champ-pin-confirmation', pin);
    await cliquerDansFenetre(app, 'bouton-creer-proprietaire');
    for (let attente = 0; attente < 1800; attente++) {
      const etat = await app.executer<string>(
        `if (document.querySelector('[data-testid="charger-exemples-accueil"]')) return 'accueil';
         const pin = document.querySelector('[data-testid="champ-pin"]');
         const confirmation = document.querySelector('[data-testid="champ-pin-confirmation"]');
         return pin && (pin.value === '' || confirmation.value === '') ? 'vide' : 'attente';`,
      );
      if (etat === 'accueil') return;
      if (etat === 'vide') break;
      await attendre(100);
    }
  }
  const texte = await app.executer<string>('return document.body.innerText.slice(0, 400)');
  throw new Error(`propriétaire non créé dans la fenêtre ; écran : ${texte}`);
}
