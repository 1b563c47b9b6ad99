// Settings screen: a column of cards, with one message line shared by all.
import { useState } from 'react';
import { BlocOrientation } from '../../documents/BlocOrientation';
import { useShell } from '../../core/ecran/contexte';
import { CarteAffichage } from './CarteAffichage';
import { CarteIdentite } from './CarteIdentite';
import { CarteVisuels } from './CarteVisuels';

const RUBRIQUES = [
  ['Identité', 'param-identite'],
  ['Visuels A4', 'param-visuels'],
  ['Orientation', 'param-orientation'],
  ['Affichage', 'param-affichage'],
] as const;

export function EcranParametres() {
  const s = useShell();
  const [message, setMessage] = useState('');

  return (
    <section className="zephal-ecran zephal-parametres" data-testid="ecran-parametres">
      {s.modeTelephone && (
        <nav className="zephal-onglets" aria-label="Rubriques des paramètres">
          {RUBRIQUES.map(([libelle, id]) => (
            <a
              key={id}
              href={`#${id}`}
              onClick={(e) => {
                e.preventDefault();
                document.getElementById(id)?.scrollIntoView({ behavior: 'smooth', block: 'start' });
              }}
            >
              {libelle}
            </a>
          ))}
        </nav>
      )}
      {message && (
        <div className="zephal-info" role="status" data-testid="message-parametres">
          <span>{message}</span>
          <button type="button" className="zephal-btn discret" onClick={() => setMessage('')}>
            Fermer
          </button>
        </div>
      )}
      <CarteIdentite afficherMessage={setMessage} />
      <CarteVisuels afficherMessage={setMessage} />
      <BlocOrientation afficherMessage={setMessage} />
      <CarteAffichage afficherMessage={setMessage} />
    </section>
  );
}
