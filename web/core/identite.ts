// The product's identity, read by the shell, documents, backups, snapshots and the about screen.
export const IDENTITE_PRODUIT = {
  nom: 'ZEPHAL Trelmo Pro',
  finalite:
    "ZEPHAL Trelmo Pro : Organisation sereine et complète hors ligne d'un voyage à l'étranger (tourisme, études, conférence, mission) — itinéraires et échéances, checklist complète des pièces visa et rendez-vous ambassade, billets d'avion et réservations d'hôtels, vaccins OMS et bagages, budget voyage et change de devises.",
  identifiantPaquet: 'com.zephal.trelmo',
  prefixeProduit: 'VIZ',
  /** From CMakeLists.txt project(VERSION), written in by the build (vite.config.ts). */
  version: __ZEPHAL_VERSION__,
} as const;

export type IdentiteProduit = typeof IDENTITE_PRODUIT;

/** Title of the entry page (also in index.html, which must carry it before any script runs). */
export const TITRE_PAGE = `${IDENTITE_PRODUIT.nom} — Application hors ligne ZEPHAL`;

/** Images of the product, served from the public folder. */
export const IMAGES_PRODUIT = {
  iconeApplication: './favicon.svg',
  logoEditeur: './medias/logos/logo-trelmo-vuv.svg',
} as const;
