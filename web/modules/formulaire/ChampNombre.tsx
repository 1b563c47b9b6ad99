// Number entry of whole amounts and counts: grouped by thousands while not
// focused, plain while typing; what is typed is stored as a number.
import { useState, type InputHTMLAttributes } from 'react';
import { afficherNombreSaisi, lireNombreSaisi, type TypeNombre } from '../../core/montants';

type AttributsNatifs = Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'type'>;

export function ChampNombre({
  type,
  valeur,
  surChangement,
  ...attributs
}: AttributsNatifs & { type: TypeNombre; valeur: unknown; surChangement(valeur: number | ''): void }) {
  const [focalise, setFocalise] = useState(false);
  return (
    <input
      {...attributs}
      type="text"
      inputMode="numeric"
      autoComplete="off"
      className="zephal-input"
      value={afficherNombreSaisi(valeur, type, focalise)}
      onFocus={() => setFocalise(true)}
      onBlur={() => setFocalise(false)}
      onChange={(e) => surChangement(lireNombreSaisi(e.target.value))}
    />
  );
}
