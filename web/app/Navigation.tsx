// The shell's navigation surfaces: modules drawer, "Plus" drawer, sidebar,
// bottom bar and the contextual bar of secondary screens on phones.
import type { ReactNode } from 'react';
import { Icone } from '../core/Icone';
import type { NomIcone } from '../core/icones';
import { CATALOGUE_MODULES } from '../core/catalogue';
import type { DroitsRole } from '../core/roles';
import { CATALOGUE_ECRANS } from './catalogue-ecrans';
import type { IdEcran } from '../core/ecran/contexte';
import { retour } from '../core/ecran/evenements';
import { entreesMenu } from './menus';
import type { Theme } from '../core/theme';

export interface ProprietesNavigation {
  ecran: IdEcran;
  moduleId: string;
  droits: DroitsRole;
  clientLan: boolean;
  theme: Theme;
  ouvrirEcran(ecran: Exclude<IdEcran, 'module'>, viderHistorique?: boolean): void;
  ouvrirModule(moduleId: string): void;
}

const iconeModule = (icone: string) => icone as NomIcone;

function Entree(props: {
  actif: boolean;
  icone: NomIcone;
  testId?: string;
  titre?: string;
  destructif?: boolean;
  onClick(): void;
  children: ReactNode;
}) {
  const classes = ['zephal-entree-nav', props.actif ? 'actif' : '', props.destructif ? 'destructif' : ''];
  return (
    <button
      type="button"
      className={classes.filter(Boolean).join(' ')}
      aria-current={props.actif ? 'page' : undefined}
      data-testid={props.testId}
      title={props.titre}
      onClick={props.onClick}
    >
      <Icone nom={props.icone} />
      {props.children}
    </button>
  );
}

function Section(props: { titre: string; children: ReactNode }) {
  return (
    <div className="zephal-tiroir-section">
      <p className="zephal-tiroir-titre">{props.titre}</p>
      {props.children}
    </div>
  );
}

type ProprietesTiroir = ProprietesNavigation & { basculerTheme(): void; verrouiller(): void; fermer(): void };

/** Theme entry (closes the drawer) and lock entry, last section of both drawers. */
function SectionSession(p: ProprietesTiroir & { titre: string; prefixe: string; libelleVerrou: string }) {
  return (
    <Section titre={p.titre}>
      <Entree
        actif={false}
        icone={p.theme === 'sombre' ? 'mode-clair' : 'mode-sombre'}
        testId={`${p.prefixe}-theme`}
        onClick={() => {
          p.basculerTheme();
          p.fermer();
        }}
      >
        {p.theme === 'sombre' ? 'Mode clair' : 'Mode sombre'}
      </Entree>
      <Entree actif={false} icone="cadenas" testId={`${p.prefixe}-verrouiller`} destructif onClick={p.verrouiller}>
        {p.clientLan ? 'Déconnexion Wi-Fi' : p.libelleVerrou}
      </Entree>
    </Section>
  );
}

export function TiroirModules(p: ProprietesTiroir) {
  return (
    <>
      <div className="zephal-voile" onClick={p.fermer} aria-hidden="true" />
      <nav className="zephal-tiroir zephal-tiroir-gauche" aria-label="Menu principal" data-testid="drawer-modules">
        <Section titre="Navigation">
          <Entree
            actif={p.ecran === 'accueil'}
            icone="accueil"
            testId="drawer-accueil"
            onClick={() => p.ouvrirEcran('accueil', true)}
          >
            Tableau de bord
          </Entree>
          <Entree
            actif={p.ecran === 'echeances'}
            icone="calendrier"
            testId="drawer-echeances"
            onClick={() => p.ouvrirEcran('echeances')}
          >
            Échéances
          </Entree>
        </Section>
        <Section titre="Modules métier">
          {CATALOGUE_MODULES.map((m) => (
            <Entree
              key={m.id}
              actif={p.ecran === 'module' && p.moduleId === m.id}
              icone={iconeModule(m.icone)}
              testId={`drawer-${m.id}`}
              onClick={() => p.ouvrirModule(m.id)}
            >
              {m.nom}
            </Entree>
          ))}
        </Section>
        <Section titre="Administration & Outils">
          {entreesMenu('modules', p.droits, p.clientLan).map((e) => (
            <Entree
              key={e.ecran}
              actif={p.ecran === e.ecran}
              icone={e.icone}
              testId={e.testId}
              onClick={() => p.ouvrirEcran(e.ecran)}
            >
              {e.libelle}
            </Entree>
          ))}
        </Section>
        <SectionSession {...p} titre="Session & Affichage" prefixe="drawer" libelleVerrou="Verrouiller la session" />
      </nav>
    </>
  );
}

export function TiroirPlus(p: ProprietesTiroir) {
  return (
    <>
      <div className="zephal-voile" onClick={p.fermer} aria-hidden="true" />
      <nav className="zephal-tiroir zephal-tiroir-bas" aria-label="Menu Plus" data-testid="drawer-plus">
        <Section titre="Autres modules">
          {CATALOGUE_MODULES.slice(3).map((m) => (
            <Entree
              key={m.id}
              actif={p.ecran === 'module' && p.moduleId === m.id}
              icone={iconeModule(m.icone)}
              testId={`plus-${m.id}`}
              onClick={() => p.ouvrirModule(m.id)}
            >
              {m.nom}
            </Entree>
          ))}
        </Section>
        <Section titre="Administration & Outils">
          {entreesMenu('plus', p.droits, p.clientLan).map((e) => (
            <Entree
              key={e.ecran}
              actif={p.ecran === e.ecran}
              icone={e.icone}
              testId={e.testId}
              onClick={() => p.ouvrirEcran(e.ecran, e.ecran === 'accueil')}
            >
              {e.libelle}
            </Entree>
          ))}
        </Section>
        <SectionSession {...p} titre="Affichage & Session" prefixe="plus" libelleVerrou="Verrouiller" />
      </nav>
    </>
  );
}

export function BarreLaterale(p: ProprietesNavigation) {
  return (
    <nav className="zephal-laterale" aria-label="Navigation principale">
      <Entree
        actif={p.ecran === 'accueil'}
        icone="accueil"
        testId="nav-accueil"
        titre="Accueil"
        onClick={() => p.ouvrirEcran('accueil', true)}
      >
        <span className="zephal-libelle-nav">Accueil</span>
      </Entree>
      <Entree
        actif={p.ecran === 'echeances'}
        icone="calendrier"
        testId="nav-echeances"
        titre="Échéances"
        onClick={() => p.ouvrirEcran('echeances')}
      >
        <span className="zephal-libelle-nav">Échéances</span>
      </Entree>
      {CATALOGUE_MODULES.map((m) => (
        <Entree
          key={m.id}
          actif={p.ecran === 'module' && p.moduleId === m.id}
          icone={iconeModule(m.icone)}
          testId={`nav-${m.id}`}
          titre={m.nom}
          onClick={() => p.ouvrirModule(m.id)}
        >
          <span className="zephal-libelle-nav zephal-libelle-long">{m.nom}</span>
          <span className="zephal-libelle-nav zephal-libelle-court">{m.nomCourt}</span>
        </Entree>
      ))}
      {entreesMenu('laterale', p.droits, p.clientLan).map((e) => (
        <Entree
          key={e.ecran}
          actif={p.ecran === e.ecran}
          icone={e.icone}
          testId={e.testId}
          titre={e.libelle}
          onClick={() => p.ouvrirEcran(e.ecran)}
        >
          <span className="zephal-libelle-nav">{e.libelle}</span>
        </Entree>
      ))}
    </nav>
  );
}

export function BarreInferieure(p: ProprietesNavigation & { tiroirPlusOuvert: boolean; basculerTiroirPlus(): void }) {
  return (
    <nav className="zephal-barre-bas" aria-label="Navigation mobile" data-testid="barre-navigation-bas">
      {CATALOGUE_MODULES.slice(0, 3).map((m) => (
        <Entree
          key={m.id}
          actif={p.ecran === 'module' && p.moduleId === m.id}
          icone={iconeModule(m.icone)}
          testId={`bas-${m.id}`}
          onClick={() => p.ouvrirModule(m.id)}
        >
          <span>{m.nomCourt}</span>
        </Entree>
      ))}
      <Entree actif={p.tiroirPlusOuvert} icone="bouton-plus" testId="btn-nav-plus" onClick={p.basculerTiroirPlus}>
        <span>Plus</span>
      </Entree>
    </nav>
  );
}

export function BarreContextuelle(p: { ecran: IdEcran; ouvrirEcran: ProprietesNavigation['ouvrirEcran'] }) {
  const descripteur = CATALOGUE_ECRANS[p.ecran];
  return (
    <div className="zephal-barre-contextuelle" data-testid="barre-contextuelle-ecran">
      <button type="button" className="zephal-btn discret" data-testid="btn-retour-contextuel" onClick={retour}>
        <Icone nom="retour" />
        Retour
      </button>
      <span className="zephal-barre-contextuelle-titre">{descripteur.titreDefaut}</span>
      {descripteur.afficherBoutonAccueil ? (
        <button
          type="button"
          className="zephal-btn discret"
          data-testid="btn-accueil-contextuel"
          onClick={() => p.ouvrirEcran('accueil', true)}
        >
          Accueil
        </button>
      ) : (
        <span className="zephal-espaceur-56" />
      )}
    </div>
  );
}
