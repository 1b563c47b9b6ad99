// Lint of the front end: typescript-eslint's recommended rules everywhere, and a boundary that keeps
// pure logic free of the UI and the database, so that it stays testable without a browser.
import tseslint from 'typescript-eslint';

/**
 * Pure modules: plain TypeScript with no React, no React DOM and no Dexie. Components (`.tsx`) beside
 * them are exempt. Add a glob here when you create a pure module.
 */
export const MODULES_PURS = [
  'core/dates/**/*.ts',
  'core/montants.ts',
  'core/identite.ts',
  'core/icones.ts',
  'modules/catalogue*',
  'modules/catalogue/**',
  'modules/disposition*',
  'modules/disposition/**',
  'modules/{types,valeurs,indicateurs,champs,index}.ts',
  'core/crypto/**',
  'core/db/{fiche,schema,horloge}.ts',
  'data/journal-{chaine,actions}.ts',
  'data/sauvegarde/{fichier,chiffrement,exportation,restauration}.ts',
  'training/{editeur,questions,notation,titre,titre-pdf,aide}.ts',
  'team/qr/**',
  'modules/formules*',
  'modules/liste/**',
  'modules/formulaire/*.ts',
  'documents/csv*',
  'documents/disposition*',
  'documents/pdf-definition*',
  'documents/{orientation,alignement-cible,requete-document,valeurs-document,apercu-calculs,page-imprimable,base64,pdf-moteur,pdf-export,pdf.worker,images-pdf,impression,livraison,whatsapp,stockage-memoire}.ts',
  'core/hote.ts',
  'team/qr*',
  'data/sync-comparaison*',
  'team/{invitations,collaborateurs}.ts',
  'team/client/**/*.ts',
  'team/hote/{fusion,commandes-lan}.ts',
  'data/conflits-file.ts',
  'core/shell/{catalogue-ecrans,historique,navigation,mode-telephone,theme,menus,evenements,client-lan}.ts',
  'core/parametres/{pays,structure,preferences-formulaire}.ts',
  'security/{roles,hachage,inactivite,compte,deverrouillage,assistant}.ts',
];

const IMPORTS_INTERDITS_EN_PUR = {
  paths: [
    { name: 'react', message: 'Module pur : pas de React ici (déplacez le rendu dans un fichier .tsx).' },
    { name: 'react-dom', message: 'Module pur : pas de React DOM ici.' },
    { name: 'react-dom/client', message: 'Module pur : pas de React DOM ici.' },
    { name: 'dexie', message: 'Module pur : pas de Dexie ici (passez les données en argument).' },
  ],
  patterns: [
    { group: ['react/*', 'react-dom/*', 'dexie/*'], message: 'Module pur : ni React ni Dexie.' },
  ],
};

export default tseslint.config(
  { ignores: ['dist/**', 'node_modules/**', 'assets/**', 'coverage/**'] },
  ...tseslint.configs.recommended,
  {
    rules: {
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
    },
  },
  {
    files: MODULES_PURS,
    ignores: ['**/*.tsx'],
    rules: { 'no-restricted-imports': ['error', IMPORTS_INTERDITS_EN_PUR] },
  },
);
