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
  'core/typographie.ts',
  'core/reglages-construction.ts',
  'core/identite.ts',
  'core/icones.ts',
  'core/catalogue/**',
  'modules/disposition*',
  'modules/disposition/**',
  'core/crypto/**',
  'core/db/{fiche,schema,horloge}.ts',
  'core/journal/journal-{chaine,actions}.ts',
  'data/sauvegarde/{fichier,chiffrement,exportation,restauration,comparaison-restauration,confirmation-phrase}.ts',
  'training/{editeur,questions,notation,titre,titre-pdf,aide}.ts',
  'team/qr/**',
  'modules/formules*',
  'modules/liste/**',
  'modules/formulaire/*.ts',
  'documents/csv*',
  'documents/disposition*',
  'documents/pdf-definition*',
  'documents/{orientation,alignement-cible,requete-document,valeurs-document,apercu-calculs,page-imprimable,base64,pdf-moteur,glyphes-pdf,pdf-export,pdf.worker,demande-pdf,images-pdf,impression,livraison,whatsapp,stockage-memoire}.ts',
  'core/hote.ts',
  'team/qr*',
  'data/sync-comparaison*',
  'team/{invitations,collaborateurs}.ts',
  'team/client/**/*.ts',
  'team/hote/{fusion,commandes-lan}.ts',
  'data/conflits-file.ts',
  'app/{catalogue-ecrans,historique,navigation,menus}.ts',
  'core/{mode-telephone,theme,stockage,roles,compte}.ts',
  'core/ecran/evenements.ts',
  'core/parametres/{pays,structure,preferences-formulaire}.ts',
  'security/{hachage,inactivite,deverrouillage,assistant,pbkdf2-wasm,derivation-sans-webcrypto}.ts',
  'echeances/{jours,regles,tableau,ics,sorties,avis}.ts',
];

/** Feature folders: they build on web/core and are composed by web/app. */
const DOSSIERS_FONCTIONNELS = ['modules', 'security', 'team', 'data', 'documents', 'training', 'echeances'];

// Imports run downward only: app -> features -> core. A relative import is matched on the folder it
// reaches, whatever the number of "../" before it.
const versDossiers = (dossiers) => dossiers.map((d) => `^(\\.\\./)+${d}(/|$)`);
const FRONTIERE_CORE = {
  patterns: [
    {
      regex: versDossiers([...DOSSIERS_FONCTIONNELS, 'app']).join('|'),
      message: 'web/core est la fondation : il ne dépend ni des fonctionnalités ni de web/app.',
    },
  ],
};
const FRONTIERE_FONCTIONNALITES = {
  patterns: [
    { regex: versDossiers(['app']).join('|'), message: "Une fonctionnalité n'importe pas web/app, qui la compose." },
  ],
};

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

/** The boundary on every file of a folder, and the boundary plus the pure-module ban on its pure modules. */
function regles(dossier, frontiere) {
  const prefixe = dossier.split('/')[0].replace(/[{}]/g, '').split(',');
  const purs = MODULES_PURS.filter((g) => prefixe.includes(g.split('/')[0]));
  return [
    { files: [dossier], rules: { 'no-restricted-imports': ['error', frontiere] } },
    {
      files: purs,
      ignores: ['**/*.tsx'],
      rules: {
        'no-restricted-imports': [
          'error',
          { paths: IMPORTS_INTERDITS_EN_PUR.paths, patterns: [...IMPORTS_INTERDITS_EN_PUR.patterns, ...frontiere.patterns] },
        ],
      },
    },
  ];
}

export default tseslint.config(
  { ignores: ['dist/**', 'node_modules/**', 'assets/**', 'coverage/**'] },
  ...tseslint.configs.recommended,
  {
    rules: {
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
    },
  },
  // The import boundaries, merged with the pure-module ban where a file is both (a rule's options do not
  // add up across config objects: the last one wins).
  ...regles('core/**/*.{ts,tsx}', FRONTIERE_CORE),
  ...regles(`{${DOSSIERS_FONCTIONNELS.join(',')}}/**/*.{ts,tsx}`, FRONTIERE_FONCTIONNALITES),
  {
    files: MODULES_PURS.filter((g) => g.startsWith('app/')),
    ignores: ['**/*.tsx'],
    rules: { 'no-restricted-imports': ['error', IMPORTS_INTERDITS_EN_PUR] },
  },
);
