// The interactive help: a general tab and one tab per module, generated from
// the catalogue, with shortcuts to the training screen and to each module.
import { Fragment, useState } from 'react';
import { Icone } from '../core/Icone';
import type { NomIcone } from '../core/icones';
import { IDENTITE_PRODUIT } from '../core/identite';
import { useShell } from '../core/ecran/contexte';
import { CATALOGUE_MODULES, moduleParId } from '../core/catalogue';
import { aideModule, CARTES_PRISE_EN_MAIN, type Segment } from './aide';
import { IDENTITE_EDITEUR } from './editeur';

const ONGLET_GENERAL = 'general';

/** "Prise en main", then the modules in catalogue order by their short name. */
const ONGLETS: readonly { id: string; libelle: string; icone?: NomIcone }[] = [
  { id: ONGLET_GENERAL, libelle: 'Prise en main' },
  ...CATALOGUE_MODULES.map((m) => ({ id: m.id, libelle: m.nomCourt || m.nom, icone: m.icone as NomIcone })),
];

function Texte({ segments }: { segments: readonly Segment[] }) {
  return (
    <>
      {segments.map((s, i) => (
        <Fragment key={i}>{s.gras ? <strong>{s.texte}</strong> : s.texte}</Fragment>
      ))}
    </>
  );
}

export function EcranAide() {
  const s = useShell();
  // Every visit opens on "Prise en main": the tab is not remembered.
  const [onglet, setOnglet] = useState<string>(ONGLET_GENERAL);
  const module = moduleParId(onglet);
  const aide = module ? aideModule(module) : null;

  return (
    <section className="zephal-ecran zephal-aide" data-testid="ecran-aide">
      <div className="zephal-ecran-entete">
        <div>
          <h2 className="zephal-ecran-titre">Aide interactive hors ligne — {IDENTITE_PRODUIT.nom}</h2>
          <p className="zephal-sous-titre">
            Guide pas-à-pas disponible sans Internet
            {IDENTITE_EDITEUR.contact && (
              <>
                {' '}
                · Assistance WhatsApp : <strong>{IDENTITE_EDITEUR.contact}</strong>
              </>
            )}
          </p>
        </div>
        <button
          type="button"
          className="zephal-btn primaire"
          data-testid="aide-ouvrir-formation"
          onClick={() => s.ouvrirEcran('formation')}
        >
          <Icone nom="formation" /> Ouvrir la Formation
        </button>
      </div>

      <div className="zephal-onglets-aide" role="tablist" aria-label="Rubriques de l'aide">
        {ONGLETS.map((o) => (
          <button
            key={o.id}
            type="button"
            role="tab"
            aria-selected={onglet === o.id}
            className={`zephal-onglet-aide${onglet === o.id ? ' actif' : ''}`}
            data-testid={`onglet-aide-${o.id}`}
            onClick={() => setOnglet(o.id)}
          >
            {o.icone && <Icone nom={o.icone} taille={18} />}
            {o.libelle}
          </button>
        ))}
      </div>

      <div role="tabpanel" data-testid="contenu-aide">
        {!module &&
          CARTES_PRISE_EN_MAIN.map((carte, i) => (
            <section key={carte.titre} className="zephal-card zephal-carte-aide">
              <h3>
                {i + 1}. {carte.titre}
              </h3>
              <p>
                <Texte segments={carte.corps} />
              </p>
            </section>
          ))}
        {module && aide && (
          <section className="zephal-card zephal-carte-aide">
            <h3>{aide.titre}</h3>
            <p data-testid="aide-objet">
              <Texte segments={aide.objet} />
            </p>
            <ol className="zephal-etapes-aide">
              {aide.etapes.map((etape, i) => (
                <li key={i}>
                  <Texte segments={etape} />
                </li>
              ))}
            </ol>
            <button
              type="button"
              className="zephal-btn primaire"
              data-testid={`aide-ouvrir-${module.id}`}
              onClick={() => s.ouvrirModule(module.id)}
            >
              <Icone nom={module.icone as NomIcone} /> Ouvrir {module.nom}
            </button>
          </section>
        )}
      </div>
    </section>
  );
}
