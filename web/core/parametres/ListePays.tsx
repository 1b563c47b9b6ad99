// Country list of the wizard and the settings: "{nom} ({indicatif} — {deviseAffichee})", value the code.
import { LISTE_PAYS, libellePays, paysParCode } from './pays';

interface ProprietesListePays {
  id?: string;
  testId: string;
  /** A code outside the table shows the Republic of the Congo. */
  code: string;
  surChoix(code: string): void;
}

export function ListePays({ id, testId, code, surChoix }: ProprietesListePays) {
  return (
    <select
      id={id}
      className="zephal-select"
      data-testid={testId}
      value={paysParCode(code).code}
      onChange={(e) => surChoix(e.target.value)}
    >
      {LISTE_PAYS.map((p) => (
        <option key={p.code} value={p.code}>
          {libellePays(p)}
        </option>
      ))}
    </select>
  );
}
