// Header shown above the wizard, the PIN screen and the LAN join screen: logos and product name only.
import type { Ref } from 'react';
import { IDENTITE_PRODUIT, IMAGES_PRODUIT } from '../core/identite';

/** Application logo, publisher logo (wide screens) and product name, shared by both headers. */
export function MarqueProduit({ refTitre }: { refTitre?: Ref<HTMLHeadingElement> }) {
  return (
    <>
      <img
        className="zephal-logo-app"
        src={IMAGES_PRODUIT.iconeApplication}
        alt={`Logo VUV ${IDENTITE_PRODUIT.nom}`}
        data-testid="logo-app-vuv"
      />
      <span className="zephal-logo-editeur-plaque zephal-large-seulement">
        <img src={IMAGES_PRODUIT.logoEditeur} alt="Logo officiel ZEPHAL" />
      </span>
      <h1 className="zephal-entete-titre" data-testid="titre-app-header" ref={refTitre}>
        {IDENTITE_PRODUIT.nom}
      </h1>
    </>
  );
}

export function EnteteNue() {
  return (
    <header className="zephal-entete zephal-entete-nue">
      <div className="zephal-entete-gauche">
        <MarqueProduit />
      </div>
    </header>
  );
}
