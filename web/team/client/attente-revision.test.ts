import { describe, expect, it } from 'vitest';
import type { ReponseAttente } from './api';
import { ATTENTE_SAINE_MS, AttenteRevision, PAUSE_APRES_ECHEC_MS } from './attente-revision';

/** A host scripted answer by answer; the loop's requests are recorded. */
function banc(reponses: ReponseAttente[], revisionApresRafraichir = (r: number | null) => r) {
  let revision: number | null = 3;
  let horloge = 0;
  const demandes: Array<number | null> = [];
  const pauses: number[] = [];
  let rafraichissements = 0;
  let finReponses: () => void = () => {};
  const epuisees = new Promise<void>((fin) => (finReponses = fin));
  const attente = new AttenteRevision({
    token: () => 'jeton',
    revision: () => revision,
    attendre: async (_token, connue, signal) => {
      demandes.push(connue);
      const r = reponses.shift();
      if (r) return r;
      finReponses();
      // Held until the loop is stopped.
      await new Promise<void>((fin) => signal.addEventListener('abort', () => fin()));
      return { issue: 'horsLigne' };
    },
    rafraichir: async () => {
      rafraichissements++;
      revision = revisionApresRafraichir(revision);
    },
    pause: async (ms) => {
      pauses.push(ms);
    },
    maintenant: () => horloge,
  });
  return {
    attente,
    demandes,
    pauses,
    epuisees,
    rafraichissements: () => rafraichissements,
    avancer: (ms: number) => (horloge += ms),
  };
}

describe('requête tenue du client LAN', () => {
  it('rafraîchit dès que la révision change, redemande avec la nouvelle, et reste tenue sans changement', async () => {
    const b = banc(
      [
        { issue: 'revision', revision: 3 },
        { issue: 'revision', revision: 4 },
      ],
      () => 4,
    );
    b.attente.demarrer();
    await b.epuisees;
    expect(b.demandes).toEqual([3, 3, 4]);
    expect(b.rafraichissements()).toBe(1);
    expect(b.pauses).toEqual([]);
    expect(b.attente.saine()).toBe(true);
    b.avancer(ATTENTE_SAINE_MS);
    expect(b.attente.saine()).toBe(false);
    b.attente.arreter();
  });

  it.each<[string, ReponseAttente[], { demandes: number; pauses: number[]; rafraichissements: number }]>([
    // The loop stops: the timer's refresh reads why the session ended, or polls an older host.
    ['session révoquée', [{ issue: 'revoque' }], { demandes: 1, pauses: [], rafraichissements: 1 }],
    ['hôte sans la route', [{ issue: 'indisponible' }], { demandes: 1, pauses: [], rafraichissements: 0 }],
    // It tries again after a pause.
    ['réseau perdu', [{ issue: 'horsLigne' }], { demandes: 2, pauses: [PAUSE_APRES_ECHEC_MS], rafraichissements: 0 }],
    ['hôte saturé', [{ issue: 'sature' }], { demandes: 2, pauses: [PAUSE_APRES_ECHEC_MS], rafraichissements: 0 }],
    // A snapshot that does not come must not make it spin.
    [
      'instantané absent',
      [{ issue: 'revision', revision: 9 }],
      { demandes: 2, pauses: [PAUSE_APRES_ECHEC_MS], rafraichissements: 1 },
    ],
  ])('%s', async (_cas, reponses, attendu) => {
    const b = banc(reponses);
    b.attente.demarrer();
    // Every step of the scripted loop is a microtask: they have all run before a timer fires.
    await Promise.race([b.epuisees, new Promise((fin) => setTimeout(fin, 0))]);
    b.attente.arreter();
    expect(b.demandes).toHaveLength(attendu.demandes);
    expect(b.pauses).toEqual(attendu.pauses);
    expect(b.rafraichissements()).toBe(attendu.rafraichissements);
    expect(b.attente.saine()).toBe(false);
  });
});
