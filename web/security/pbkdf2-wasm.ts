// PBKDF2-HMAC-SHA-256 by our WebAssembly module (pbkdf2.c) for pages without Web
// Crypto: the iterations run inside the module, in slices, without a JavaScript
// call per HMAC. Loading fails (and the caller falls back to the library) where
// the page may not compile WebAssembly: an engine without it, a
// Content-Security-Policy without 'wasm-unsafe-eval', or a module that gives a
// wrong answer to the known vector checked at load.
import octetsBase64 from 'virtual:pbkdf2-wasm';
import { bytesToHex, utf8ToBytes } from '@noble/hashes/utils.js';

interface ExportsPbkdf2 {
  memory: WebAssembly.Memory;
  reserver(octets: number): number;
  commencer(secret: number, octetsSecret: number, sel: number, octetsSel: number, numero: number): void;
  continuer(fois: number): void;
  terminer(sortie: number): void;
}

const OCTETS_PAR_BLOC = 32;
const ITERATIONS_MAX = 0xffff_ffff;

/**
 * Iterations per call into the module. An engine runs a new module first through a quick baseline
 * compiler and switches to its optimised code only at a later call: a single call for 600,000
 * iterations would run all of them in code about thirty times slower (measured in chromium: 13 ms
 * per 1,000 iterations against 0.4). Small calls switch soon after the optimised code is ready, and
 * cost nothing measurable (2,400 calls for a derivation).
 */
export const ITERATIONS_PAR_APPEL = 250;

// RFC 7914, section 11: PBKDF2-HMAC-SHA256 (P="passwd", S="salt", c=1, dkLen=64).
const VECTEUR_CONTROLE = {
  secret: 'passwd',
  sel: 'salt',
  hex:
    '55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc' +
    '49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783',
};

export interface Pbkdf2Wasm {
  /**
   * The derived key. Without `pauseMs` the derivation keeps the thread (for a worker); with it, it
   * gives the thread back every `pauseMs` milliseconds (for the interface thread). Each derivation
   * has its own instance of the module, so that two of them may run at once.
   */
  deriver(
    secret: Uint8Array,
    sel: Uint8Array,
    iterations: number,
    octets: number,
    pauseMs?: number,
  ): Promise<Uint8Array>;
}

export function decoderBase64(texte: string): Uint8Array<ArrayBuffer> {
  const binaire = atob(texte);
  const octets = new Uint8Array(binaire.length);
  for (let i = 0; i < binaire.length; i++) octets[i] = binaire.charCodeAt(i);
  return octets;
}

/** Compiles and checks the module. Rejects when the page cannot run it. */
export async function chargerPbkdf2Wasm(
  octets: Uint8Array<ArrayBuffer> = decoderBase64(octetsBase64),
): Promise<Pbkdf2Wasm> {
  const compile = await WebAssembly.compile(octets);
  const moteur: Pbkdf2Wasm = {
    async deriver(secret, sel, iterations, longueur, pauseMs) {
      const instance = await WebAssembly.instantiate(compile);
      const etapes = etapesDerivation(instance.exports as unknown as ExportsPbkdf2, secret, sel, iterations, longueur);
      let depuis = performance.now();
      for (;;) {
        const etape = etapes.next();
        if (etape.done) return etape.value;
        if (pauseMs !== undefined && performance.now() - depuis >= pauseMs) {
          await new Promise((suite) => setTimeout(suite, 0));
          depuis = performance.now();
        }
      }
    },
  };
  const controle = await moteur.deriver(utf8ToBytes(VECTEUR_CONTROLE.secret), utf8ToBytes(VECTEUR_CONTROLE.sel), 1, 64);
  if (bytesToHex(controle) !== VECTEUR_CONTROLE.hex) throw new Error('Module PBKDF2 WebAssembly incorrect.');
  return moteur;
}

/** The derivation, one slice of iterations per step, in an instance of its own. */
function* etapesDerivation(
  module: ExportsPbkdf2,
  secret: Uint8Array,
  sel: Uint8Array,
  iterations: number,
  longueur: number,
): Generator<void, Uint8Array, void> {
  if (!Number.isInteger(iterations) || iterations < 1 || iterations > ITERATIONS_MAX) {
    throw new Error(`Nombre d'itérations invalide : ${iterations}.`);
  }
  if (!Number.isInteger(longueur) || longueur < 1 || longueur > ITERATIONS_MAX) {
    throw new Error(`Longueur de clé invalide : ${longueur}.`);
  }
  const adresseSecret = module.reserver(secret.length + sel.length + OCTETS_PAR_BLOC);
  if (adresseSecret === 0) throw new Error('Mémoire insuffisante pour le calcul de l’empreinte.');
  const adresseSel = adresseSecret + secret.length;
  const adresseBloc = adresseSel + sel.length;
  // The memory may have grown: take its buffer after reserver.
  new Uint8Array(module.memory.buffer).set(secret, adresseSecret);
  new Uint8Array(module.memory.buffer).set(sel, adresseSel);
  const cle = new Uint8Array(longueur);
  try {
    for (let numero = 1, fait = 0; fait < longueur; numero++, fait += OCTETS_PAR_BLOC) {
      module.commencer(adresseSecret, secret.length, adresseSel, sel.length, numero);
      for (let reste = iterations - 1; reste > 0; reste -= ITERATIONS_PAR_APPEL) {
        module.continuer(Math.min(reste, ITERATIONS_PAR_APPEL));
        yield;
      }
      module.terminer(adresseBloc);
      cle.set(new Uint8Array(module.memory.buffer, adresseBloc, Math.min(OCTETS_PAR_BLOC, longueur - fait)), fait);
    }
  } finally {
    // The secret does not stay in the module's memory.
    new Uint8Array(module.memory.buffer).fill(0, adresseSecret, adresseBloc + OCTETS_PAR_BLOC);
  }
  return cle;
}
