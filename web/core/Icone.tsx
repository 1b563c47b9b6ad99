import { cheminIcone, type NomIcone } from './icones';

interface ProprietesIcone {
  nom: NomIcone;
  /** Side in pixels (20 by default). */
  taille?: number;
  className?: string;
}

/** An interface icon: decorative, hidden from assistive technology. */
export function Icone({ nom, taille = 20, className }: ProprietesIcone) {
  return (
    <img
      src={cheminIcone(nom)}
      alt=""
      aria-hidden="true"
      width={taille}
      height={taille}
      style={{ width: taille, height: taille }}
      className={className ? `zephal-icone ${className}` : 'zephal-icone'}
      draggable={false}
    />
  );
}
