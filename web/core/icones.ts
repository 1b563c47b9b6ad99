// Names of the interface icons: each is the SVG file `icones/{nom}.svg` of the public folder
// (copied from the icon library by scripts/copier-icones.mjs, which holds the same list).
export const NOMS_ICONES = [
  // Navigation and shell
  'accueil',
  'menu',
  'bouton-plus',
  'retour',
  'fermer',
  'mode-sombre',
  'mode-clair',
  'parametres',
  'equipe',
  'journal',
  'formation',
  'aide',
  'info',
  'cadenas',
  'deconnexion',
  // Modules
  'dossier',
  'certificat',
  'camion',
  'inventaire',
  'banque',
  'avion',
  // Records and forms
  'ajouter',
  'modifier',
  'enregistrer',
  'corbeille',
  'recherche',
  'filtre',
  'calendrier',
  'horloge',
  'valider',
  'copier',
  'oeil',
  'oeil-barre',
  'graphique',
  // Documents and exchange
  'document',
  'pdf',
  'imprimer',
  'csv',
  'telecharger',
  'importer',
  'exporter',
  'partager',
  'whatsapp',
  'lien',
  'code-qr',
  'sauvegarde',
  'restaurer',
  'synchronisation',
  'wifi',
  'wifi-off',
  // Accounts and security
  'utilisateur',
  'ajouter-utilisateur',
  'cle',
  'bouclier',
  // Messages
  'alerte',
  'erreur',
  'succes',
] as const;

export type NomIcone = (typeof NOMS_ICONES)[number];

export function cheminIcone(nom: NomIcone): string {
  return `/icones/${nom}.svg`;
}
