// Inactivity and background watch of an open session. Active only while an
// account is open and unlocked: started at each unlock, stopped at each lock.
// Clock, timers and event targets are injected so that tests control time.

export const LIMITE_INACTIVITE_PRINCIPAL_MS = 900_000;
export const LIMITE_INACTIVITE_CLIENT_LAN_MS = 300_000;
export const PERIODE_VERIFICATION_MS = 15_000;

export type Appareil = 'principal' | 'client_lan';

const MESSAGES: Record<Appareil, { inactivite: string; arrierePlan: string }> = {
  principal: {
    inactivite: "Verrouillage automatique après 15 minutes d'inactivité.",
    arrierePlan: 'Verrouillage automatique après 15 minutes en arrière-plan.',
  },
  client_lan: {
    inactivite: "Session Wi-Fi expirée après 5 minutes d'inactivité.",
    arrierePlan: "Session Wi-Fi fermée après 5 minutes d'inactivité.",
  },
};

export interface Horloge {
  maintenant(): number;
  setInterval(rappel: () => void, ms: number): unknown;
  clearInterval(id: unknown): void;
}

export const horlogeSysteme: Horloge = {
  maintenant: () => Date.now(),
  setInterval: (rappel, ms) => globalThis.setInterval(rappel, ms),
  clearInterval: (id) => globalThis.clearInterval(id as ReturnType<typeof setInterval>),
};

export interface OptionsVeille {
  appareil: Appareil;
  /** Receives pointerdown and keydown (the window). */
  fenetre: EventTarget;
  /** Receives visibilitychange and tells whether the page is hidden (the document). */
  document: EventTarget & { readonly visibilityState: string };
  /** Called once with the French reason when the limit is reached; the watch then stops. */
  surExpiration: (raison: string) => void;
  horloge?: Horloge;
}

/** Starts the watch and returns the function that stops it. */
export function demarrerVeille(options: OptionsVeille): () => void {
  const horloge = options.horloge ?? horlogeSysteme;
  const limite = options.appareil === 'principal' ? LIMITE_INACTIVITE_PRINCIPAL_MS : LIMITE_INACTIVITE_CLIENT_LAN_MS;
  const messages = MESSAGES[options.appareil];
  let derniereActivite = horloge.maintenant();
  let debutArrierePlan: number | null = null;
  let active = true;

  const activite = () => {
    derniereActivite = horloge.maintenant();
  };
  const expirer = (raison: string) => {
    if (!active) return;
    arreter();
    options.surExpiration(raison);
  };
  const verifier = () => {
    if (horloge.maintenant() - derniereActivite >= limite) expirer(messages.inactivite);
  };
  const visibilite = () => {
    if (options.document.visibilityState === 'hidden') {
      debutArrierePlan = horloge.maintenant();
      return;
    }
    if (debutArrierePlan !== null && horloge.maintenant() - debutArrierePlan >= limite) {
      expirer(messages.arrierePlan);
    } else {
      debutArrierePlan = null;
    }
  };

  const minuterie = horloge.setInterval(verifier, PERIODE_VERIFICATION_MS);
  options.fenetre.addEventListener('pointerdown', activite, true);
  options.fenetre.addEventListener('keydown', activite, true);
  options.document.addEventListener('visibilitychange', visibilite);

  function arreter() {
    if (!active) return;
    active = false;
    horloge.clearInterval(minuterie);
    options.fenetre.removeEventListener('pointerdown', activite, true);
    options.fenetre.removeEventListener('keydown', activite, true);
    options.document.removeEventListener('visibilitychange', visibilite);
  }
  return arreter;
}
