// The interface thread's worst freeze while some work runs: the longest gap
// between the ticks of a short timer. Shared by the benchmarks.

export interface Veille<T> {
  resultat: T;
  /** Duration of the work, in ms. */
  duree: number;
  /** Longest time the thread could not run the timer, in ms. */
  blocageMax: number;
}

export async function avecVeille<T>(travail: () => Promise<T>, periodeMs = 10): Promise<Veille<T>> {
  let dernier = performance.now();
  let blocageMax = 0;
  const minuterie = setInterval(() => {
    const maintenant = performance.now();
    blocageMax = Math.max(blocageMax, maintenant - dernier);
    dernier = maintenant;
  }, periodeMs);
  const t0 = performance.now();
  try {
    const resultat = await travail();
    const duree = performance.now() - t0;
    return { resultat, duree, blocageMax: Math.max(blocageMax, performance.now() - dernier) };
  } finally {
    clearInterval(minuterie);
  }
}
