import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

// The product's version lives in one place, CMakeLists.txt project(VERSION): the
// host, its resources and its packages read it there, and the front end's build too.
export function versionDuProjet(
  cmake = readFileSync(join(dirname(fileURLToPath(import.meta.url)), '..', 'CMakeLists.txt'), 'utf8'),
): string {
  const version = /project\s*\([^)]*\bVERSION\s+(\d+\.\d+\.\d+)\b/.exec(cmake)?.[1];
  if (!version) throw new Error('CMakeLists.txt : project(VERSION) introuvable');
  return version;
}
