// Home dashboard section: the counts of late and urgent items, then one card per trip in preparation
// with its countdown, money raised, progress in the other modules and next deadlines. Read-only: every
// role sees it, and each item opens its record.
import { useEffect, type ReactNode } from 'react';
import { BadgeDossier } from './BadgeDossier';
import { Icone } from '../core/Icone';
import { formaterMontant } from '../core/montants';
import { CLASSE_SEVERITE, ID_SEVERITE, pluriel } from './presentation';
import type { Echeance } from './regles';
import { CARTES_ACCUEIL_MAX, partFinancee, type Avancement, type CarteVoyage, type Tableau } from './tableau';

export interface ProprietesTableauVoyages {
  tableau: Tableau | null;
  devise: string;
  ouvrirFiche(moduleId: string, ficheId: string): void;
  /** The Échéances screen, on one trip's items when a code is given. */
  ouvrirEcheances(codeVoyage?: string): void;
  /** Actions the composition adds under a card (applying a template), by role and device. */
  actionsCarte?(carte: CarteVoyage): ReactNode;
}

export function LigneEcheance({ e, ouvrir }: { e: Echeance; ouvrir(moduleId: string, ficheId: string): void }) {
  return (
    <li>
      <button
        type="button"
        className="zephal-echeance"
        data-testid={`echeance-${e.cle}`}
        onClick={() => ouvrir(e.moduleId, e.ficheId)}
        title="Ouvrir la fiche"
      >
        <span className={`zephal-badge ${CLASSE_SEVERITE[e.severite]}`}>{e.severite}</span>
        <span className="zephal-echeance-date">{e.date}</span>
        <span className="zephal-echeance-phrase">{e.phrase}</span>
      </button>
    </li>
  );
}

function Progression({ libelle, a, testId }: { libelle: string; a: Avancement; testId: string }) {
  return (
    <li className={a.total > 0 && a.faits === a.total ? 'complet' : ''}>
      <span className="zephal-muted">{libelle}</span>
      <strong data-testid={testId}>
        {a.faits}/{a.total}
      </strong>
    </li>
  );
}

type ProprietesCarte = { c: CarteVoyage; devise: string; actions?: ReactNode } & Pick<
  ProprietesTableauVoyages,
  'ouvrirFiche' | 'ouvrirEcheances'
>;

function Carte({ c, devise, ouvrirFiche, ouvrirEcheances, actions }: ProprietesCarte) {
  const part = partFinancee(c);
  const pourcent = Math.round(part * 100);
  return (
    <article className="zephal-card zephal-carte-voyage" data-testid={`carte-voyage-${c.code}`}>
      <header className="zephal-carte-voyage-entete">
        <button type="button" className="zephal-carte-voyage-titre" onClick={() => ouvrirFiche('module1', c.ficheId)}>
          <Icone nom="avion" />
          <span>{c.destination || c.code}</span>
        </button>
        {c.compteARebours !== '' && (
          <span className="zephal-rebours" data-testid={`rebours-${c.code}`}>
            {c.compteARebours}
          </span>
        )}
      </header>
      <p className="zephal-muted zephal-carte-voyage-dates">
        {c.code} · {c.dateDepart || '—'} → {c.dateRetour || '—'}
      </p>
      <p className="zephal-carte-voyage-voyageurs">
        {pluriel(c.voyageurs, 'voyageur')}
        {c.voyageur ? ` · ${c.voyageur}` : ''}
      </p>
      <div className="zephal-financement">
        <div className="zephal-financement-texte">
          <span className="zephal-muted">Financé</span>
          <span data-testid={`finance-${c.code}`}>
            {formaterMontant(c.finance, devise)} / {formaterMontant(c.attendu, devise)}
          </span>
        </div>
        {c.sansTaux && (
          <p className="zephal-note-sans-taux" data-testid={`sans-taux-${c.code}`}>
            Taux de change manquant : montant en devise non compté
          </p>
        )}
        <div
          className={`zephal-barre-financement${part >= 1 ? ' complet' : ''}`}
          role="progressbar"
          aria-label="Argent réuni"
          aria-valuemin={0}
          aria-valuemax={100}
          aria-valuenow={pourcent}
        >
          <span style={{ width: `${pourcent}%` }} />
        </div>
      </div>
      <BadgeDossier dossier={c.dossier} code={c.code} />
      <ul className="zephal-avancements">
        <Progression libelle="Pièces visa" a={c.pieces} testId={`pieces-${c.code}`} />
        <Progression libelle="Réservations" a={c.reservations} testId={`reservations-${c.code}`} />
        <Progression libelle="Préparatifs" a={c.preparatifs} testId={`preparatifs-${c.code}`} />
      </ul>
      {c.prochaines.length > 0 ? (
        <>
          <ul className="zephal-echeances-liste">
            {[...c.prochaines, ...c.alertesValidite].map((e) => (
              <LigneEcheance key={e.cle} e={e} ouvrir={ouvrirFiche} />
            ))}
          </ul>
          {c.autresEcheances - c.alertesValidite.length > 0 && (
            <button
              type="button"
              className="zephal-btn discret"
              data-testid={`autres-echeances-${c.code}`}
              onClick={() => ouvrirEcheances(c.code)}
            >
              +{c.autresEcheances - c.alertesValidite.length}{' '}
              {c.autresEcheances - c.alertesValidite.length > 1 ? 'autres' : 'autre'}
            </button>
          )}
        </>
      ) : (
        <p className="zephal-muted zephal-carte-voyage-vide">Aucune échéance dans les 30 prochains jours.</p>
      )}
      {actions}
    </article>
  );
}

export function TableauVoyages(p: ProprietesTableauVoyages) {
  const { tableau } = p;
  const nombreCartes = tableau?.cartes.length ?? -1;
  useEffect(() => {
    if (nombreCartes < 0) return;
    // The benchmark reads when the cards reached the screen.
    requestAnimationFrame(() => {
      try {
        performance.mark('zephal-tableau-rendu');
      } catch {
        // Marks only serve the benchmark.
      }
    });
  }, [nombreCartes]);
  if (!tableau) return null;
  const { comptes } = tableau;
  return (
    <section className="zephal-tableau-voyages" data-testid="tableau-voyages" aria-label="Voyages en préparation">
      <div className="zephal-resume-echeances" data-testid="resume-echeances">
        <span className={`zephal-compte-echeances ${ID_SEVERITE['En retard']}`} data-testid="compte-en-retard">
          {pluriel(comptes['En retard'], 'échéance en retard', 'échéances en retard')}
        </span>
        <span className={`zephal-compte-echeances ${ID_SEVERITE.Urgent}`} data-testid="compte-urgent">
          {pluriel(comptes.Urgent, 'urgente', 'urgentes')} (7 jours)
        </span>
        <button
          type="button"
          className="zephal-btn discret"
          data-testid="ouvrir-echeances"
          onClick={() => p.ouvrirEcheances()}
        >
          <Icone nom="calendrier" />
          Toutes les échéances
        </button>
      </div>
      <h3 className="zephal-section-titre">Voyages en préparation</h3>
      {tableau.cartes.length === 0 ? (
        <p className="zephal-muted">Aucun voyage en préparation.</p>
      ) : (
        <div className="zephal-cartes-voyages">
          {tableau.cartes.slice(0, CARTES_ACCUEIL_MAX).map((c) => (
            <Carte
              key={c.ficheId || c.code}
              c={c}
              devise={p.devise}
              ouvrirFiche={p.ouvrirFiche}
              ouvrirEcheances={p.ouvrirEcheances}
              actions={p.actionsCarte?.(c)}
            />
          ))}
        </div>
      )}
      {tableau.cartes.length > CARTES_ACCUEIL_MAX && (
        <p className="zephal-muted" data-testid="autres-voyages">
          {pluriel(tableau.cartes.length - CARTES_ACCUEIL_MAX, 'autre voyage', 'autres voyages')} en préparation, au
          départ plus lointain :{' '}
          <button type="button" className="zephal-btn discret" onClick={() => p.ouvrirEcheances()}>
            voir toutes les échéances
          </button>
        </p>
      )}
    </section>
  );
}
