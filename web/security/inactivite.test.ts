import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { demarrerVeille, horlogeSysteme } from './inactivite';

const MINUTE = 60_000;

function monter(appareil: 'principal' | 'client_lan' = 'principal') {
  const fenetre = new EventTarget();
  const doc = Object.assign(new EventTarget(), { visibilityState: 'visible' });
  const raisons: string[] = [];
  const arreter = demarrerVeille({
    appareil,
    fenetre,
    document: doc,
    horloge: horlogeSysteme,
    surExpiration: (r) => raisons.push(r),
  });
  const montrer = (etat: 'hidden' | 'visible') => {
    doc.visibilityState = etat;
    doc.dispatchEvent(new Event('visibilitychange'));
  };
  return { fenetre, raisons, arreter, montrer };
}

describe('inactivity watch', () => {
  beforeEach(() => vi.useFakeTimers({ now: 1_700_000_000_000 }));
  afterEach(() => vi.useRealTimers());

  it('does not lock at 14:50 and locks at the first check at or after 15:00', () => {
    const { raisons } = monter();
    vi.advanceTimersByTime(14 * MINUTE + 50_000);
    expect(raisons).toEqual([]);
    vi.advanceTimersByTime(10_000);
    expect(raisons).toEqual(["Verrouillage automatique après 15 minutes d'inactivité."]);
    vi.advanceTimersByTime(30 * MINUTE);
    expect(raisons).toHaveLength(1);
  });

  it('a pointer press or key press restarts the count', () => {
    const { fenetre, raisons } = monter();
    vi.advanceTimersByTime(10 * MINUTE);
    fenetre.dispatchEvent(new Event('pointerdown'));
    vi.advanceTimersByTime(10 * MINUTE);
    fenetre.dispatchEvent(new Event('keydown'));
    vi.advanceTimersByTime(14 * MINUTE + 45_000);
    expect(raisons).toEqual([]);
    vi.advanceTimersByTime(15_000);
    expect(raisons).toHaveLength(1);
  });

  it('hidden for 16 minutes with the checks suspended locks when shown, with the background reason', () => {
    const { raisons, montrer } = monter();
    montrer('hidden');
    vi.setSystemTime(Date.now() + 16 * MINUTE); // throttled page: no check ran meanwhile
    montrer('visible');
    expect(raisons).toEqual(['Verrouillage automatique après 15 minutes en arrière-plan.']);
  });

  it('hidden for 16 minutes with the checks running locks for inactivity; 10 minutes does not lock', () => {
    const a = monter();
    a.montrer('hidden');
    vi.advanceTimersByTime(10 * MINUTE);
    a.montrer('visible');
    expect(a.raisons).toEqual([]);
    a.arreter();

    const b = monter();
    b.montrer('hidden');
    vi.advanceTimersByTime(16 * MINUTE);
    b.montrer('visible');
    expect(b.raisons).toEqual(["Verrouillage automatique après 15 minutes d'inactivité."]);
  });

  it('a LAN client ends its session after 5 minutes', () => {
    const { raisons } = monter('client_lan');
    vi.advanceTimersByTime(5 * MINUTE);
    expect(raisons).toEqual(["Session Wi-Fi expirée après 5 minutes d'inactivité."]);
  });

  it('stopped watch never fires and leaves no listener', () => {
    const { raisons, arreter, fenetre } = monter();
    arreter();
    fenetre.dispatchEvent(new Event('pointerdown'));
    vi.advanceTimersByTime(60 * MINUTE);
    expect(raisons).toEqual([]);
    expect(vi.getTimerCount()).toBe(0);
  });
});
