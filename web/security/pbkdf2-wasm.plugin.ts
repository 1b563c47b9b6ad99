// Build step of the WebAssembly PBKDF2 (pbkdf2.c): Vite compiles the C source
// with Debian's clang and wasm-ld (installed by scripts/setup) whenever a module
// imports `virtual:pbkdf2-wasm`, which then exports the module's bytes as base64
// text. Inline bytes need no request, no MIME type on the LAN server, and work
// in the worker bundle as in Vitest; the module is about 10 KB.
//
// The compiled module is never committed: the build makes it from the source.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Plugin } from 'vite';

export const MODULE_PBKDF2_WASM = 'virtual:pbkdf2-wasm';
const ID_RESOLU = `\0${MODULE_PBKDF2_WASM}`;
const SOURCE = resolve(dirname(fileURLToPath(import.meta.url)), 'pbkdf2.c');
const COMPILATEUR = 'clang-16';

// Freestanding WebAssembly 1.0 (-mcpu=mvp: no later feature that an older phone
// browser could lack), no libc, no start function, only the named exports.
const OPTIONS = [
  '--target=wasm32',
  '-mcpu=mvp',
  '-O3',
  '-ffreestanding',
  '-nostdlib',
  '-Wall',
  '-Wextra',
  '-Werror',
  '-Wl,--no-entry',
  '-Wl,--strip-all',
];

/** Compiles pbkdf2.c and returns the module's bytes. Throws with the compiler's message. */
export function compilerPbkdf2Wasm(source: string = SOURCE): Buffer {
  const dossier = mkdtempSync(join(tmpdir(), 'zephal-pbkdf2-wasm-'));
  try {
    const sortie = join(dossier, 'pbkdf2.wasm');
    try {
      execFileSync(COMPILATEUR, [...OPTIONS, '-o', sortie, source], { stdio: ['ignore', 'pipe', 'pipe'] });
    } catch (erreur) {
      const detail = (erreur as { stderr?: Buffer }).stderr?.toString().trim() || String(erreur);
      throw new Error(
        `pbkdf2.c n'a pas pu être compilé en WebAssembly (${COMPILATEUR} et lld-16 : lancez scripts/setup) :\n${detail}`,
      );
    }
    return readFileSync(sortie);
  } finally {
    rmSync(dossier, { recursive: true, force: true });
  }
}

// The application's build bundles the page and the worker separately: compile once per change.
let dernier: { version: string; base64: string } | null = null;

function base64Compile(): string {
  const { mtimeMs, size } = statSync(SOURCE);
  const version = `${mtimeMs}:${size}`;
  if (dernier?.version !== version) dernier = { version, base64: compilerPbkdf2Wasm().toString('base64') };
  return dernier.base64;
}

export function pluginPbkdf2Wasm(): Plugin {
  return {
    name: 'zephal-pbkdf2-wasm',
    resolveId(id) {
      return id === MODULE_PBKDF2_WASM ? ID_RESOLU : null;
    },
    load(id) {
      if (id !== ID_RESOLU) return null;
      this.addWatchFile(SOURCE);
      return `export default ${JSON.stringify(base64Compile())};\n`;
    },
  };
}
