// The maker's identity, printed on training titles and shown on the about and
// help screens. The images are product assets in the public folder; their SVG
// sources sit beside the PNG renderings that documents embed.

export const IDENTITE_EDITEUR = {
  nom: 'ZEPHAL',
  slogan: "Préparez sereinement, partez l'esprit libre.",
  /**
   * WhatsApp number of the maker's support: a build setting (VITE_ZEPHAL_ASSISTANCE_WHATSAPP), empty
   * unless the maker's build sets it, so that no made-up number ships. The lines that show it are left
   * out while it is empty.
   */
  contact: ((import.meta.env?.VITE_ZEPHAL_ASSISTANCE_WHATSAPP as string | undefined) ?? '').trim(),
  signataireTitre: 'Directeur général',
  signataireNom: 'Hervé Mabiala-Okemba',
  /** City printed in "Fait à …" on titles. */
  villeSignature: 'Brazzaville',
} as const;

/**
 * Images of the maker, relative to the page. The logo is the one the header
 * shows as "Logo officiel ZEPHAL"; the PNG renderings are what PDF titles embed
 * (the PDF engine reads PNG and JPEG, not SVG).
 */
export const IMAGES_EDITEUR = {
  logo: './medias/logos/logo-trelmo-vuv.svg',
  logoPng: './medias/logos/logo-trelmo-256.png',
  signature: './medias/editeur/signature-zephal.svg',
  signaturePng: './medias/editeur/signature-zephal.png',
  cachet: './medias/editeur/cachet-zephal.svg',
  cachetPng: './medias/editeur/cachet-zephal.png',
} as const;
