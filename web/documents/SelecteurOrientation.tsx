// The Portrait / Paysage control of the module tools, the record view, the A4
// preview and the settings screen.
import { nomOrientation, orientationRecommandee, type Orientation, type TypeDocument } from './orientation';

interface ProprietesSelecteur {
  /** Test id prefix: "{prefixe}-selecteur", "{prefixe}-portrait", "{prefixe}-landscape". */
  prefixe: string;
  valeur: Orientation;
  type: TypeDocument;
  /** The compact form omits the recommendation and is a little smaller. */
  compact?: boolean;
  desactive?: boolean;
  surChoix(orientation: Orientation): void;
}

const ORIENTATIONS: readonly Orientation[] = ['portrait', 'landscape'];

export function SelecteurOrientation({ prefixe, valeur, type, compact, desactive, surChoix }: ProprietesSelecteur) {
  return (
    <div
      role="radiogroup"
      aria-label="Orientation du document A4 (impression et PDF)"
      data-testid={`${prefixe}-selecteur`}
      className={compact ? 'zephal-selecteur-orientation compact' : 'zephal-selecteur-orientation'}
    >
      <span className="zephal-selecteur-orientation-titre">Orientation :</span>
      {ORIENTATIONS.map((orientation) => (
        <button
          key={orientation}
          type="button"
          role="radio"
          aria-checked={valeur === orientation}
          className={valeur === orientation ? 'zephal-btn actif' : 'zephal-btn'}
          data-testid={`${prefixe}-${orientation}`}
          disabled={desactive}
          onClick={() => surChoix(orientation)}
        >
          {nomOrientation(orientation)}
        </button>
      ))}
      {!compact && <span className="zephal-muted">(Recommandé : {nomOrientation(orientationRecommandee(type))})</span>}
    </div>
  );
}
