// Home dashboard: organisation, session, record counts and quick access to the modules.
import { lazy, Suspense, useState } from 'react';
import { demanderVoyage } from '../echeances/voyage-demande';
import { genererExemples, obtenirBaseLocale } from '../core/db';
import { Icone } from '../core/Icone';
import type { NomIcone } from '../core/icones';
import { paysParCode } from '../core/parametres/pays';
import { CATALOGUE_MODULES } from '../core/catalogue';
import { libelleRole } from '../core/roles';
import { useShell } from '../core/ecran/contexte';
import { useEquipe, useEtatClient } from '../team/ecrans/contexte-equipe';
import { TableauVoyages } from '../echeances/TableauVoyages';
import { useTableau } from '../echeances/useTableau';
import { DEVISE_PAR_DEFAUT } from '../core/montants';

// Applying a template is loaded when a card that offers it is first shown, not at start-up.
const BoutonAppliquerModele = lazy(() =>
  import('../modeles/BoutonAppliquerModele').then((m) => ({ default: m.BoutonAppliquerModele })),
);

export function Accueil() {
  const s = useShell();
  const etatClient = useEtatClient(useEquipe()?.client ?? null);
  const [chargement, setChargement] = useState(false);
  const tableau = useTableau();
  const pays = paysParCode(s.structure.paysCode);
  const total = CATALOGUE_MODULES.reduce((somme, m) => somme + (s.comptages[m.id] ?? 0), 0);
  const nomComplet = s.compte?.nom_complet ?? s.utilisateur;
  const role = libelleRole(s.compte?.role);

  const chargerExemples = async () => {
    if (chargement || !s.droits.peutEcrire) return;
    setChargement(true);
    try {
      await genererExemples(obtenirBaseLocale(), s.utilisateur);
    } catch {
      // Nothing was written; the counts below say so.
    } finally {
      await s.recompter();
      setChargement(false);
    }
  };

  return (
    <section className="zephal-ecran zephal-accueil" data-testid="accueil">
      <h2 className="zephal-ecran-titre">Tableau de bord — {s.structure.nomOrganisme}</h2>
      {s.modeTelephone ? (
        <div className="zephal-puces">
          <span className="zephal-puce">
            {pays.nom} · {s.structure.devise}
          </span>
          <span className="zephal-puce">
            {nomComplet} ({role})
          </span>
        </div>
      ) : (
        <p className="zephal-muted zephal-sous-titre">
          {pays.nom} · {s.structure.devise} · Session : <strong>{nomComplet}</strong> ({role})
        </p>
      )}
      <div className="zephal-actions">
        {total === 0 && !s.clientLan && s.droits.peutEcrire && (
          <button
            type="button"
            className="zephal-btn primaire"
            data-testid="charger-exemples-accueil"
            disabled={chargement}
            onClick={chargerExemples}
          >
            <Icone nom="ajouter" />
            Charger des exemples (5 modules)
          </button>
        )}
        <button type="button" className="zephal-btn" onClick={() => s.ouvrirEcran('aide')}>
          <Icone nom="aide" />
          Guide interactif
        </button>
      </div>
      <div className="zephal-kpis">
        <div className="zephal-kpi zephal-card">
          <span className="zephal-kpi-libelle">Total enregistrements</span>
          <span className="zephal-kpi-valeur" data-testid="kpi-total-fiches">
            {total}
          </span>
        </div>
        <div className="zephal-kpi zephal-card">
          <span className="zephal-kpi-libelle">Modules intégrés</span>
          <span className="zephal-kpi-valeur">5</span>
        </div>
        {s.clientLan && etatClient && (
          <div className="zephal-kpi zephal-card" data-testid="kpi-mode-collaborateur">
            <span className="zephal-kpi-libelle">Mode collaborateur</span>
            <span className="zephal-kpi-valeur zephal-kpi-texte">
              {etatClient.enLigne ? 'Wi-Fi synchronisé' : 'Hors ligne'}
            </span>
          </div>
        )}
      </div>
      <TableauVoyages
        tableau={tableau}
        devise={s.structure.devise || DEVISE_PAR_DEFAUT}
        ouvrirFiche={s.ouvrirFiche}
        ouvrirEcheances={(code) => {
          demanderVoyage(code);
          s.ouvrirEcran('echeances');
        }}
        actionsCarte={
          s.droits.peutEcrire && !s.clientLan
            ? (c) => (
                <Suspense fallback={null}>
                  <BoutonAppliquerModele voyageId={c.ficheId} code={c.code} />
                </Suspense>
              )
            : undefined
        }
      />
      <h3 className="zephal-section-titre">Accès rapide aux cinq modules</h3>
      <div className="zephal-acces-rapide">
        {CATALOGUE_MODULES.map((m) => (
          <button
            key={m.id}
            type="button"
            className="zephal-btn zephal-acces-module"
            data-testid={`acces-${m.id}`}
            onClick={() => s.ouvrirModule(m.id)}
          >
            <Icone nom={m.icone as NomIcone} />
            <span className="zephal-acces-nom">{s.modeTelephone ? m.nomCourt : m.nom}</span>
            <span className="zephal-badge">{s.comptages[m.id] ?? 0}</span>
          </button>
        ))}
      </div>
    </section>
  );
}
