// Sticky header of the full shell.
import { useLayoutEffect, useRef } from 'react';
import { Icone } from '../core/Icone';
import type { DroitsRole } from '../core/roles';
import { ecranAutorise } from '../core/roles';
import { MarqueProduit } from './EnteteNue';
import { retour } from '../core/ecran/evenements';
import { ajusterTitre } from '../core/mode-telephone';
import type { Theme } from '../core/theme';

interface ProprietesEntete {
  surAccueil: boolean;
  modeTelephone: boolean;
  /** Changes that call for a new title fitting (account, screen). */
  cleAjustement: string;
  identifiant: string;
  droits: DroitsRole;
  clientLan: boolean;
  theme: Theme;
  basculerTheme(): void;
  menuReplie: boolean;
  basculerMenuReplie(): void;
  basculerTiroirModules(): void;
  ouvrirParametres(): void;
  verrouiller(): void;
}

export function Entete(p: ProprietesEntete) {
  const titre = useRef<HTMLHeadingElement>(null);

  useLayoutEffect(() => {
    const element = titre.current;
    if (!element) return;
    const ajuster = () => {
      if (p.modeTelephone) {
        ajusterTitre(element, 10, 16.5);
      } else {
        element.style.removeProperty('font-size');
        element.style.removeProperty('letter-spacing');
      }
    };
    ajuster();
    window.addEventListener('resize', ajuster);
    window.addEventListener('orientationchange', ajuster);
    return () => {
      window.removeEventListener('resize', ajuster);
      window.removeEventListener('orientationchange', ajuster);
    };
  }, [p.modeTelephone, p.cleAjustement]);

  const libelleVerrou = p.clientLan ? 'Déconnecter la session Wi-Fi' : 'Verrouiller la session';
  const titreVerrou = p.clientLan ? `Déconnexion (${p.identifiant})` : `Verrouiller (${p.identifiant})`;

  return (
    <header className="zephal-entete">
      <div className="zephal-entete-gauche">
        {!p.surAccueil && (
          <button
            type="button"
            className="zephal-btn discret icone-seule zephal-tablette-seulement"
            aria-label="Retour"
            data-testid="btn-retour-header"
            onClick={retour}
          >
            <Icone nom="retour" />
          </button>
        )}
        <button
          type="button"
          className="zephal-btn discret zephal-bouton-menu"
          data-testid="bouton-menu-mobile"
          aria-label="Modules"
          onClick={p.basculerTiroirModules}
        >
          <Icone nom="menu" />
          <span className="zephal-masque-telephone">Modules</span>
        </button>
        <button
          type="button"
          className="zephal-btn discret zephal-large-seulement"
          data-testid="bouton-replier-menu"
          aria-pressed={p.menuReplie}
          onClick={p.basculerMenuReplie}
        >
          {p.menuReplie ? 'Afficher menu' : 'Masquer menu'}
        </button>
        <MarqueProduit refTitre={titre} />
      </div>
      <div className="zephal-entete-droite">
        <button
          type="button"
          className="zephal-btn discret icone-seule zephal-masque-telephone"
          aria-label="Changer de thème"
          title="Changer de thème"
          data-testid="bouton-theme"
          onClick={p.basculerTheme}
        >
          <Icone nom={p.theme === 'sombre' ? 'mode-clair' : 'mode-sombre'} />
        </button>
        {ecranAutorise('parametres', p.droits, p.clientLan) && (
          <button
            type="button"
            className="zephal-btn discret icone-seule zephal-masque-telephone"
            aria-label="Paramètres"
            title="Paramètres"
            data-testid="bouton-parametres"
            onClick={p.ouvrirParametres}
          >
            <Icone nom="parametres" />
          </button>
        )}
        <button
          type="button"
          className="zephal-btn discret icone-seule"
          aria-label={libelleVerrou}
          title={titreVerrou}
          data-testid="bouton-verrouiller"
          onClick={p.verrouiller}
        >
          <Icone nom="cadenas" />
        </button>
      </div>
    </header>
  );
}
