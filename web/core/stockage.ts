// Web storage as the application uses it: an object that may be missing, or throw, in private browsing
// or when the browser refuses storage. Every reader and writer takes it as an argument so tests pass a map.

export type Stockage = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

/** localStorage, or null where even reaching it throws. */
export function stockageLocal(): Stockage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

export function stockageSession(): Stockage | null {
  try {
    return globalThis.sessionStorage ?? null;
  } catch {
    return null;
  }
}
