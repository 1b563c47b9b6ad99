// The about screen: the product's identity, version and purpose, the maker's
// contact details and its publisher card with signature and stamp.
import { IDENTITE_PRODUIT, IMAGES_PRODUIT } from '../core/identite';
import { IDENTITE_EDITEUR, IMAGES_EDITEUR } from './editeur';
import { REGLAGES_CONSTRUCTION } from '../core/reglages-construction';
import { stockageLocal } from '../core/stockage';
import { etatStockagePersistant, LIBELLES_STOCKAGE_PERSISTANT } from '../core/stockage-persistant';

export function EcranAPropos() {
  const p = IDENTITE_PRODUIT;
  const e = IDENTITE_EDITEUR;
  const stockage = etatStockagePersistant(stockageLocal());
  return (
    <section className="zephal-ecran zephal-apropos" data-testid="ecran-apropos">
      <div className="zephal-apropos-entete">
        <img className="zephal-apropos-icone" src={IMAGES_PRODUIT.iconeApplication} alt={`Logo VUV ${p.nom}`} />
        <span className="zephal-apropos-logo">
          <img src={IMAGES_EDITEUR.logo} alt="Logo officiel ZEPHAL" />
        </span>
        <div>
          <h2 className="zephal-ecran-titre">À propos — {p.nom}</h2>
          <p className="zephal-sous-titre">Version publique {p.version}</p>
        </div>
      </div>
      <p data-testid="apropos-finalite">{p.finalite}</p>
      <p className="zephal-apropos-coordonnees">
        <strong>Version publique :</strong> {p.version}
        <br />
        {stockage && (
          <>
            <strong>Stockage des données :</strong>{' '}
            <span data-testid="apropos-stockage-persistant">{LIBELLES_STOCKAGE_PERSISTANT[stockage]}</span>
            <br />
          </>
        )}
        {e.contact && (
          <>
            <strong>Assistance officielle {e.nom} (WhatsApp) :</strong> {e.contact}
            <br />
          </>
        )}
        {/* Shown only once the build names the maker's real site. */}
        {REGLAGES_CONSTRUCTION.siteWebEditeur !== '' && (
          <>
            <br />
            <strong>Portail officiel :</strong>{' '}
            <span data-testid="apropos-site-web">{REGLAGES_CONSTRUCTION.siteWebEditeur}</span>
          </>
        )}
      </p>
      <hr />
      <section className="zephal-carte-editeur" data-testid="carte-editeur">
        <p className="zephal-carte-editeur-titre">Éditeur officiel</p>
        <p className="zephal-carte-editeur-slogan">
          <em>{e.slogan}</em>
        </p>
        <div className="zephal-carte-editeur-signature">
          <span className="zephal-carte-editeur-pour">POUR {e.nom}</span>
          <strong className="zephal-carte-editeur-fonction">{e.signataireTitre}</strong>
          <div className="zephal-carte-editeur-visuels">
            <img
              className="zephal-carte-editeur-sig"
              src={IMAGES_EDITEUR.signature}
              alt={`Signature de ${e.signataireNom}`}
            />
            <img
              className="zephal-carte-editeur-cachet"
              src={IMAGES_EDITEUR.cachet}
              alt="Cachet circulaire officiel ZEPHAL"
            />
          </div>
          <span className="zephal-carte-editeur-filet" aria-hidden="true" />
          <strong className="zephal-carte-editeur-nom">{e.signataireNom}</strong>
        </div>
      </section>
    </section>
  );
}
