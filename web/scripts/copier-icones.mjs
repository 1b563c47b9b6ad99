#!/usr/bin/env node
// Copies the interface icons from lucide-static into assets/icones/ under the application's own
// names, with the library's licence. The stroke colour is fixed to the interface's text colour,
// since an SVG shown as an image does not inherit `currentColor`; the dark theme inverts it in CSS.
// Run it again after changing the table or upgrading lucide-static: `node scripts/copier-icones.mjs`.
import { copyFileSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = join(dirname(fileURLToPath(import.meta.url)), '..');
const source = join(web, 'node_modules', 'lucide-static');
const cible = join(web, 'assets', 'icones');
const COULEUR_TRAIT = '#111318';

// Application name -> lucide-static icon. Keep the names in step with core/icones.ts.
const ICONES = {
  accueil: 'house',
  menu: 'menu',
  'bouton-plus': 'circle-ellipsis',
  retour: 'arrow-left',
  fermer: 'x',
  'mode-sombre': 'moon',
  'mode-clair': 'sun',
  parametres: 'settings',
  equipe: 'users',
  journal: 'scroll-text',
  formation: 'graduation-cap',
  aide: 'circle-question-mark',
  info: 'info',
  cadenas: 'lock',
  deconnexion: 'log-out',
  dossier: 'folder',
  certificat: 'award',
  camion: 'truck',
  inventaire: 'clipboard-list',
  banque: 'landmark',
  avion: 'plane',
  ajouter: 'plus',
  modifier: 'pencil',
  enregistrer: 'save',
  corbeille: 'trash-2',
  recherche: 'search',
  filtre: 'funnel',
  calendrier: 'calendar',
  horloge: 'clock',
  valider: 'check',
  copier: 'copy',
  oeil: 'eye',
  'oeil-barre': 'eye-off',
  graphique: 'chart-column',
  document: 'file',
  pdf: 'file-text',
  imprimer: 'printer',
  csv: 'file-spreadsheet',
  telecharger: 'download',
  importer: 'upload',
  exporter: 'file-output',
  partager: 'share-2',
  whatsapp: 'message-circle',
  lien: 'link',
  'code-qr': 'qr-code',
  sauvegarde: 'database-backup',
  restaurer: 'archive-restore',
  synchronisation: 'refresh-cw',
  wifi: 'wifi',
  'wifi-off': 'wifi-off',
  utilisateur: 'user',
  'ajouter-utilisateur': 'user-plus',
  cle: 'key-round',
  bouclier: 'shield-check',
  alerte: 'triangle-alert',
  erreur: 'circle-x',
  succes: 'circle-check',
};

mkdirSync(cible, { recursive: true });
for (const fichier of readdirSync(cible)) {
  if (fichier.endsWith('.svg')) rmSync(join(cible, fichier));
}
for (const [nom, lucide] of Object.entries(ICONES)) {
  const svg = readFileSync(join(source, 'icons', `${lucide}.svg`), 'utf8')
    .replace(/\s*class="[^"]*"/, '')
    .replaceAll('currentColor', COULEUR_TRAIT);
  writeFileSync(join(cible, `${nom}.svg`), svg);
}
copyFileSync(join(source, 'LICENSE'), join(cible, 'LICENCE-lucide.txt'));
const version = JSON.parse(readFileSync(join(source, 'package.json'), 'utf8')).version;
console.log(`${Object.keys(ICONES).length} icônes copiées depuis lucide-static ${version}`);
