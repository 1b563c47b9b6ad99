// The PIN field of the lock and recovery screens: six digits, anything else
// dropped as it is typed, focused on open.
import { nettoyerPin } from './deverrouillage';

interface ProprietesChampPin {
  testId: string;
  valeur: string;
  /** Receives the cleaned PIN. */
  changer(pin: string): void;
  indication?: string;
}

export function ChampPin(p: ProprietesChampPin) {
  return (
    <label className="zephal-field">
      <span className="zephal-label">Code PIN (6 chiffres) *</span>
      <input
        className="zephal-input"
        data-testid={p.testId}
        type="password"
        inputMode="numeric"
        autoComplete="current-password"
        placeholder={p.indication}
        maxLength={6}
        value={p.valeur}
        autoFocus
        onChange={(e) => p.changer(nettoyerPin(e.target.value))}
      />
    </label>
  );
}
