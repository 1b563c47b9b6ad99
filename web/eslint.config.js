// Lint of the front end: typescript-eslint's recommended rules and React's hook rules everywhere, and
// two boundaries:
// - imports run downward: web/app composes the features, which build on web/core; a feature imports
//   another only where the matrix below says so, with its reason, and the matrix has no cycle;
// - pure logic stays free of the UI and the database, so that it stays testable without a browser.
import tseslint from 'typescript-eslint';
import reactHooks from 'eslint-plugin-react-hooks';

/** Feature folders: they build on web/core and are composed by web/app. */
const DOSSIERS_FONCTIONNELS = ['modules', 'security', 'team', 'data', 'documents', 'training', 'echeances', 'modeles'];

/** Which feature may import which, and why. Anything not written here is refused by the lint. */
export const MATRICE_FONCTIONNALITES = {
  modules: { documents: "l'écran d'un module montre ses documents (PDF, aperçu, CSV, disposition du tableau)" },
  security: {},
  data: {},
  documents: {},
  team: {
    data: 'les conflits du client et du tirage passent par la file et la comparaison des paquets',
    security: "l'empreinte des secrets et l'inactivité du client Wi-Fi",
    modules: "l'écran d'un module lit et écrit par le client Wi-Fi sur un téléphone",
  },
  training: {
    documents: 'les titres sont rendus par le moteur PDF des documents',
    data: 'le mode formation est vérifié sur les paquets de synchronisation (tests)',
    modules: 'le mode formation est vérifié sur le chargement des fiches (tests)',
    team: 'le mode formation est vérifié sur le snapshot Wi-Fi (tests)',
  },
  echeances: {
    documents: "l'échéancier est un document PDF comme les autres",
    team: 'sur un téléphone, les échéances lisent les fiches par le client Wi-Fi',
  },
  modeles: {
    echeances: "l'état du dossier visa et les jours comptés avant le départ",
    documents: "le dossier consulaire est rendu par le moteur PDF, avec l'en-tête et la signature des documents",
    team: 'sur un téléphone, le dossier visa lit les pièces par le client Wi-Fi',
    data: 'les modèles voyagent dans les sauvegardes et les paquets de synchronisation (tests)',
  },
};

/**
 * Plain TypeScript (`.ts`) files are pure: no React, no React DOM, no Dexie. Components (`.tsx`) and
 * hooks (`use*.ts`) are exempt; a `.ts` file that must hold React or Dexie is listed here.
 */
export const MODULES_IMPURS = [
  'app/clavier.ts',
  'app/presentation.ts',
  'core/db/base-locale.ts',
  'core/copie/emetteur.ts',
  'core/copie/envois.ts',
  'core/copie/rattrapage.ts',
  'core/ecran/contexte.ts',
  'core/ui/focus-dialogue.ts',
  'team/ecrans/*.ts',
  'team/hote/marque-ecriture.ts',
];

/** Throws when the matrix holds a cycle: the lint then fails before any file is read. */
function verifierSansCycle(matrice) {
  const etat = new Map();
  const visiter = (dossier, chemin) => {
    if (etat.get(dossier) === 'fini') return;
    if (etat.get(dossier) === 'en cours')
      throw new Error(`Cycle entre fonctionnalités : ${[...chemin, dossier].join(' -> ')}`);
    etat.set(dossier, 'en cours');
    for (const cible of Object.keys(matrice[dossier] ?? {})) visiter(cible, [...chemin, dossier]);
    etat.set(dossier, 'fini');
  };
  for (const dossier of Object.keys(matrice)) visiter(dossier, []);
}
verifierSansCycle(MATRICE_FONCTIONNALITES);

// A relative import is matched on the folder it reaches, whatever the number of "../" before it.
const versDossiers = (dossiers) => dossiers.map((d) => `^(\\.\\./)+${d}(/|$)`);

const FRONTIERE_CORE = [
  {
    regex: versDossiers([...DOSSIERS_FONCTIONNELS, 'app']).join('|'),
    message: 'web/core est la fondation : il ne dépend ni des fonctionnalités ni de web/app.',
  },
];

function frontiereFonctionnalite(dossier) {
  const permis = Object.keys(MATRICE_FONCTIONNALITES[dossier] ?? {});
  const interdits = DOSSIERS_FONCTIONNELS.filter((d) => d !== dossier && !permis.includes(d));
  return [
    { regex: versDossiers(['app']).join('|'), message: "Une fonctionnalité n'importe pas web/app, qui la compose." },
    ...(interdits.length
      ? [
          {
            regex: versDossiers(interdits).join('|'),
            message: `${dossier} n'importe que web/core et ${permis.join(', ') || 'aucune autre fonctionnalité'} (matrice de eslint.config.js).`,
          },
        ]
      : []),
  ];
}

const INTERDITS_EN_PUR = {
  paths: [
    { name: 'react', message: 'Module pur : pas de React ici (déplacez le rendu dans un fichier .tsx).' },
    { name: 'react-dom', message: 'Module pur : pas de React DOM ici.' },
    { name: 'react-dom/client', message: 'Module pur : pas de React DOM ici.' },
    { name: 'dexie', message: 'Module pur : pas de Dexie ici (passez les données en argument).' },
  ],
  patterns: [{ group: ['react/*', 'react-dom/*', 'dexie/*'], message: 'Module pur : ni React ni Dexie.' }],
};

const EXEMPTS_DE_PURETE = ['**/*.tsx', '**/use*.ts', '**/*.test.ts', ...MODULES_IMPURS];

/** A folder's boundary on every file, and with the pure-module ban on its pure files (a rule's options do
 * not add up across config objects: the last one wins, so the two are merged). */
function regles(glob, frontiere) {
  return [
    { files: [glob], rules: { 'no-restricted-imports': ['error', { patterns: frontiere }] } },
    {
      files: [glob.replace('{ts,tsx}', 'ts')],
      ignores: EXEMPTS_DE_PURETE,
      rules: {
        'no-restricted-imports': [
          'error',
          { paths: INTERDITS_EN_PUR.paths, patterns: [...INTERDITS_EN_PUR.patterns, ...frontiere] },
        ],
      },
    },
  ];
}

export default tseslint.config(
  { ignores: ['dist/**', 'node_modules/**', 'assets/**', 'coverage/**'] },
  ...tseslint.configs.recommended,
  {
    plugins: { 'react-hooks': reactHooks },
    rules: {
      // Hooks called in a fixed order, and effects that list what they read: no stale values.
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
    },
  },
  ...regles('core/**/*.{ts,tsx}', FRONTIERE_CORE),
  ...DOSSIERS_FONCTIONNELS.flatMap((d) => regles(`${d}/**/*.{ts,tsx}`, frontiereFonctionnalite(d))),
  {
    files: ['app/**/*.ts'],
    ignores: EXEMPTS_DE_PURETE,
    rules: { 'no-restricted-imports': ['error', INTERDITS_EN_PUR] },
  },
);
