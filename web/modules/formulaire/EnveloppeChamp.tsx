// The wrapper of one field of a form grid: its layout attributes and its label.
import type { CSSProperties, ReactNode } from 'react';
import type { PlaceChamp } from './grille';
import type { PresentationChamp } from './presentation';

interface ProprietesEnveloppe {
  place: PlaceChamp;
  court?: boolean;
  /** Id of the control the label names. */
  idControle: string;
  presentation: PresentationChamp;
  requis?: boolean;
  /** The help dot "?" after the label, whose tooltip is the hint. */
  pointAide?: boolean;
  children: ReactNode;
}

export function EnveloppeChamp(p: ProprietesEnveloppe) {
  const { place, presentation } = p;
  return (
    <div
      className={`zephal-field${p.court ? ' court' : ''}`}
      style={{ '--zephal-ratio': `${place.pourcentage}%` } as CSSProperties}
      data-ratio-pct={place.pourcentage}
      data-profil-largeur={place.profil}
      data-ligne-form={place.ligne}
      data-mob-col={place.colonneTelephone}
    >
      <label className="zephal-label" htmlFor={p.idControle} title={presentation.tooltip}>
        {presentation.label}
        {p.requis ? ' *' : ''}
        {p.pointAide && (
          <span className="zephal-aide-point" title={presentation.hint} aria-hidden="true">
            ?
          </span>
        )}
      </label>
      {p.children}
    </div>
  );
}
