// The front end's command map and the host's command table are written on two
// sides of the bridge: this compares them, from the host's own description
// (build/contrat_commandes, made by scripts/build).
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { CONTRAT_HOTE } from './hote';

const OUTIL =
  process.env.ZEPHAL_CONTRAT_COMMANDES ?? fileURLToPath(new URL('../../build/contrat_commandes', import.meta.url));

describe('contrat des commandes de l’hôte', () => {
  it('les commandes, leurs arguments et leurs résultats sont les mêmes des deux côtés', () => {
    expect(existsSync(OUTIL), `${OUTIL} absent : construire l'hôte d'abord (scripts/build)`).toBe(true);
    const hote = JSON.parse(execFileSync(OUTIL, { encoding: 'utf8' }));
    expect(CONTRAT_HOTE).toEqual(hote);
  });
});
