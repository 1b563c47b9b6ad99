// Settings screen: a column of cards; the message of an action shows under the card whose button caused it.
import { useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { BlocOrientation } from '../../documents/BlocOrientation';
import { useShell } from '../../core/ecran/contexte';
import { CarteAffichage } from './CarteAffichage';
import { CarteIdentite } from './CarteIdentite';
import { CarteTaux } from './CarteTaux';
import { CarteVisuels } from './CarteVisuels';
import { CartePointsRestauration } from '../../data/points/CartePointsRestauration';

const RUBRIQUES = [
  ['Identité', 'param-identite'],
  ['Visuels A4', 'param-visuels'],
  ['Taux', 'param-taux'],
  ['Orientation', 'param-orientation'],
  ['Affichage', 'param-affichage'],
] as const;

const CARTES = ['identite', 'visuels', 'taux', 'orientation', 'affichage', 'points'] as const;
type Carte = (typeof CARTES)[number];

export function EcranParametres() {
  const s = useShell();
  const [message, setMessage] = useState<{ texte: string; carte: Carte } | null>(null);
  // One stable function per card, so that the cards' callbacks keep their identity.
  const afficheurs = useMemo(
    () =>
      Object.fromEntries(
        CARTES.map((carte) => [carte, (texte: string) => setMessage(texte === '' ? null : { texte, carte })]),
      ) as Record<Carte, (texte: string) => void>,
    [],
  );
  const afficheur = (carte: Carte) => afficheurs[carte];

  /** A card and, under it, the message of its last action. */
  const avecMessage = (carte: Carte, contenu: ReactNode) => (
    <>
      {contenu}
      {message?.carte === carte && (
        <MessageParametres key={message.texte} texte={message.texte} fermer={() => setMessage(null)} />
      )}
    </>
  );

  return (
    <section className="zephal-ecran zephal-parametres" data-testid="ecran-parametres">
      {/* The phone's context bar already names the screen; the heading stays for assistive technologies. */}
      <h2 className={s.modeTelephone ? 'zephal-cache-visuellement' : 'zephal-ecran-titre'}>Paramètres</h2>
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
      {avecMessage('identite', <CarteIdentite afficherMessage={afficheur('identite')} />)}
      {avecMessage('visuels', <CarteVisuels afficherMessage={afficheur('visuels')} />)}
      {avecMessage('taux', <CarteTaux afficherMessage={afficheur('taux')} />)}
      {avecMessage('orientation', <BlocOrientation afficherMessage={afficheur('orientation')} />)}
      {avecMessage('affichage', <CarteAffichage afficherMessage={afficheur('affichage')} />)}
      {avecMessage('points', <CartePointsRestauration afficherMessage={afficheur('points')} />)}
    </section>
  );
}

/** Shown where the user is: scrolled into view without moving the page more than needed. */
function MessageParametres({ texte, fermer }: { texte: string; fermer(): void }) {
  const boite = useRef<HTMLDivElement>(null);
  useEffect(() => {
    boite.current?.scrollIntoView?.({ block: 'nearest' });
  }, []);
  return (
    <div ref={boite} className="zephal-info zephal-message-carte" role="status" data-testid="message-parametres">
      <span>{texte}</span>
      <button type="button" className="zephal-btn discret" onClick={fermer}>
        Fermer
      </button>
    </div>
  );
}
