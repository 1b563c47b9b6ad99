import { useEffect, useRef } from 'react';
import {
  anneesCalendrier,
  CLASSE_CALENDRIER_OUVERT,
  decalerDecennie,
  decalerMois,
  grilleMois,
  JOURS_SEMAINE,
  MOIS_CALENDRIER,
  type MoisAffiche,
} from './calendrier';
import { dateFr } from './dates';

const ANNEES = anneesCalendrier();

interface ProprietesCalendrier {
  cle: string;
  libelle: string;
  affiche: MoisAffiche;
  /** ISO "AAAA-MM-JJ" of the field's valid value, to mark its day. */
  isoActif: string | undefined;
  changerAffiche: (affiche: MoisAffiche) => void;
  choisirJour: (date: string) => void;
  choisirAujourdhui: () => void;
  ouvrirSysteme: () => void;
  fermer: () => void;
}

export function CalendrierPopover(p: ProprietesCalendrier) {
  const { cle, affiche } = p;
  const { cellulesVides, nombreJours } = grilleMois(affiche);
  const premierControle = useRef<HTMLSelectElement>(null);

  useEffect(() => {
    premierControle.current?.focus();
  }, []);

  const jours = [];
  for (let i = 0; i < cellulesVides; i += 1) jours.push(<span key={`vide-${i}`} aria-hidden="true" />);
  for (let jour = 1; jour <= nombreJours; jour += 1) {
    const date = dateFr(jour, affiche.mois, affiche.annee);
    const iso = `${date.slice(6)}-${date.slice(3, 5)}-${date.slice(0, 2)}`;
    const actif = iso === p.isoActif;
    jours.push(
      <button
        key={jour}
        type="button"
        className={actif ? 'zephal-calendrier-jour actif' : 'zephal-calendrier-jour'}
        aria-label={date}
        aria-pressed={actif}
        onClick={() => p.choisirJour(date)}
      >
        {jour}
      </button>,
    );
  }

  return (
    <div
      role="dialog"
      aria-label={`Calendrier ${p.libelle}`}
      data-testid={`calendrier-popover-${cle}`}
      className={CLASSE_CALENDRIER_OUVERT}
    >
      <div className="zephal-calendrier-entete">
        <button
          type="button"
          className="zephal-btn"
          title="Reculer de 10 ans"
          data-testid={`cal-decennie-moins-${cle}`}
          onClick={() => p.changerAffiche({ ...affiche, annee: decalerDecennie(affiche.annee, -1) })}
        >
          -10a
        </button>
        <button
          type="button"
          className="zephal-btn zephal-calendrier-pas"
          title="Mois précédent"
          aria-label="Mois précédent"
          data-testid={`cal-mois-precedent-${cle}`}
          onClick={() => p.changerAffiche(decalerMois(affiche, -1))}
        >
          ‹
        </button>
        <select
          ref={premierControle}
          className="zephal-select"
          aria-label="Mois"
          data-testid={`cal-mois-${cle}`}
          value={affiche.mois}
          onChange={(e) => p.changerAffiche({ ...affiche, mois: Number(e.target.value) })}
        >
          {MOIS_CALENDRIER.map((nom, rang) => (
            <option key={nom} value={rang + 1}>
              {nom}
            </option>
          ))}
        </select>
        <select
          className="zephal-select"
          aria-label="Année"
          data-testid={`cal-annee-${cle}`}
          value={affiche.annee}
          onChange={(e) => p.changerAffiche({ ...affiche, annee: Number(e.target.value) })}
        >
          {ANNEES.map((annee) => (
            <option key={annee} value={annee}>
              {annee}
            </option>
          ))}
        </select>
        <button
          type="button"
          className="zephal-btn zephal-calendrier-pas"
          title="Mois suivant"
          aria-label="Mois suivant"
          data-testid={`cal-mois-suivant-${cle}`}
          onClick={() => p.changerAffiche(decalerMois(affiche, 1))}
        >
          ›
        </button>
        <button
          type="button"
          className="zephal-btn"
          title="Avancer de 10 ans"
          data-testid={`cal-decennie-plus-${cle}`}
          onClick={() => p.changerAffiche({ ...affiche, annee: decalerDecennie(affiche.annee, 1) })}
        >
          +10a
        </button>
      </div>
      <div className="zephal-calendrier-grille">
        {JOURS_SEMAINE.map((tete) => (
          <span key={tete} className="zephal-calendrier-tete" aria-hidden="true">
            {tete}
          </span>
        ))}
        {jours}
      </div>
      <div className="zephal-calendrier-pied">
        <button type="button" className="zephal-btn" onClick={p.choisirAujourdhui}>
          Aujourd'hui
        </button>
        <button type="button" className="zephal-btn" title="Sélecteur système" onClick={p.ouvrirSysteme}>
          Système
        </button>
        <button type="button" className="zephal-btn" onClick={p.fermer}>
          Fermer
        </button>
      </div>
    </div>
  );
}
