// On-screen rendering of a training title: the same band, header, title,
// learner and signature as the PDF, laid out for the screen.
import { IDENTITE_EDITEUR, IMAGES_EDITEUR } from './editeur';
import { intituleTitre, phraseEcran, type Titre } from './titre';

export function RenduTitre({ titre }: { titre: Titre }) {
  const e = IDENTITE_EDITEUR;
  return (
    <article className="zephal-titre-rendu" data-testid="rendu-titre">
      <div className="zephal-titre-bande" aria-hidden="true" />
      <header className="zephal-titre-entete">
        <div>
          <strong className="zephal-titre-editeur">{e.nom}</strong>
          <em>{e.slogan}</em>
          {e.contact && <span>{e.contact}</span>}
        </div>
        <img className="zephal-titre-logo" src={IMAGES_EDITEUR.logo} alt="Logo officiel ZEPHAL" />
        <div className="zephal-titre-meta">
          <span>Réf. : {titre.reference}</span>
          <span>Réussite : {titre.dateReussite}</span>
          <span>Délivré le : {titre.dateDelivrance}</span>
        </div>
      </header>
      <h3 className="zephal-titre-intitule">{intituleTitre(titre.genre)}</h3>
      <p className="zephal-titre-apprenant">{titre.apprenant}</p>
      <p className="zephal-titre-phrase">{phraseEcran(titre)}</p>
      <div className="zephal-titre-signature">
        <span className="zephal-titre-lieu">
          Fait à {e.villeSignature}, le {titre.dateDelivrance}
        </span>
        <span className="zephal-titre-pour">POUR {e.nom}</span>
        <strong>{e.signataireTitre}</strong>
        <div className="zephal-titre-visuels">
          <img src={IMAGES_EDITEUR.signature} alt={`Signature de ${e.signataireNom}`} className="zephal-titre-sig" />
          <img src={IMAGES_EDITEUR.cachet} alt="Cachet circulaire officiel ZEPHAL" className="zephal-titre-cachet" />
        </div>
        <span className="zephal-titre-filet" aria-hidden="true" />
        <strong className="zephal-titre-signataire">{e.signataireNom}</strong>
      </div>
    </article>
  );
}
