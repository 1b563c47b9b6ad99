// Five years of a small travel agency, generated deterministically: 20,000 records per module with
// French texts, dates and statuses spread over the five years before a given day (a few months of
// trips still ahead), 50,000 journal entries chained as `ajouterJournal` chains them, 30 accounts.
// Records go through the catalogue's own computation and intake typing (`calculerChamps`,
// `typerFiche`) and carry the system fields `enregistrerFiche` writes, so they are what the
// application stores. Pure: the benchmarks write the result into the page's database.
//
// The same seed and the same day give the same bytes; another day gives the same shape shifted.
import { CATALOGUE_MODULES } from '../core/catalogue';
import { calculerChamps } from '../core/catalogue/champs';
import { typerFiche } from '../core/catalogue/typage';
import type { DefinitionModule } from '../core/catalogue/types';
import type { Compte } from '../core/compte';
import type { Fiche } from '../core/db/fiche';
import { empreinteSha256Synchrone } from '../core/crypto/empreinte';
import { ACTIONS_JOURNAL, CIBLES_JOURNAL } from '../core/journal/journal-actions';
import { GENESE_JOURNAL, texteChaine, type EntreeJournal } from '../core/journal/journal-chaine';

export const FICHES_PAR_MODULE = 20_000;
export const ENTREES_JOURNAL = 50_000;
export const NOMBRE_COMPTES = 30;
/** Days of trips still ahead of the given day (not yet done). */
const JOURS_A_VENIR = 150;
const ANNEES = 5;
const JOUR_MS = 86_400_000;

/** The owner's identifier and the secrets of every generated account. */
export const IDENTIFIANT_PROPRIETAIRE = 'agence';
export const PIN_CINQ_ANS = '123456';
export const MOT_DE_PASSE_CINQ_ANS = 'voyage-2026';
export const SEL_CINQ_ANS = '5a17e0c3b1d24f6e8a9b0c1d2e3f4a5b';

export interface OptionsCinqAns {
  /** The day the data ends on (its trips after it are ahead). */
  aujourdhui: Date;
  graine?: number;
  parModule?: number;
  entreesJournal?: number;
  comptes?: number;
  /** The credential hashes of PIN_CINQ_ANS and MOT_DE_PASSE_CINQ_ANS under SEL_CINQ_ANS (600,000 iterations). */
  empreintes: { pin: string; motDePasse: string };
}

export interface DonneesCinqAns {
  tables: Record<string, Fiche[]>;
  journal: EntreeJournal[];
  comptes: Compte[];
}

/** mulberry32: small, fast, and the same sequence everywhere. */
function generateur(graine: number) {
  let a = graine >>> 0;
  const suivant = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4_294_967_296;
  };
  const entier = (n: number) => Math.floor(suivant() * n);
  const choisir = <T>(liste: readonly T[]): T => liste[entier(liste.length)];
  const uuid = () => {
    const h = Array.from({ length: 32 }, () => entier(16).toString(16));
    h[12] = '4';
    h[16] = '89ab'[entier(4)];
    const t = h.join('');
    return `${t.slice(0, 8)}-${t.slice(8, 12)}-${t.slice(12, 16)}-${t.slice(16, 20)}-${t.slice(20)}`;
  };
  return { suivant, entier, choisir, uuid };
}
type Alea = ReturnType<typeof generateur>;

const PRENOMS = [
  'Aïcha',
  'Mamadou',
  'Fatou',
  'Jean-Baptiste',
  'Mariam',
  'Ousmane',
  'Clarisse',
  'Serge',
  'Awa',
  'Koffi',
  'Nadège',
  'Ibrahima',
  'Grâce',
  'Yao',
  'Hélène',
  'Cheikh',
  'Rokia',
  'Arsène',
  'Béatrice',
  'Moussa',
  'Chantal',
  'Didier',
  'Aminata',
  'Rodrigue',
  'Solange',
  'Patrice',
  'Ndeye',
  'Hervé',
  'Josiane',
  'Landry',
];
const NOMS = [
  'Diallo',
  'Traoré',
  'Koné',
  'Ndiaye',
  'Mensah',
  'Okemba',
  'Nkounkou',
  'Diop',
  'Ouédraogo',
  'Kaboré',
  'Moukoko',
  'Bamba',
  'Sawadogo',
  'Fofana',
  'Mbemba',
  'Loemba',
  'Tchicaya',
  'Ekomi',
  'Ngoma',
  'Camara',
];
const DESTINATIONS = [
  'Paris, France',
  'Lyon, France',
  'Bruxelles, Belgique',
  'Montréal, Canada',
  'Québec, Canada',
  'Dubaï, Émirats arabes unis',
  'Casablanca, Maroc',
  'Istanbul, Turquie',
  'Genève, Suisse',
  'Dakar, Sénégal',
  'Abidjan, Côte d’Ivoire',
  'Lomé, Togo',
  'Johannesburg, Afrique du Sud',
  'Guangzhou, Chine',
  'Rome, Italie',
  'Madrid, Espagne',
  'Berlin, Allemagne',
  'Londres, Royaume-Uni',
  'New York, États-Unis',
  'Le Caire, Égypte',
];
const ORGANISMES = [
  'TLScontact France — Brazzaville',
  'VFS Global Canada',
  'Ambassade de Belgique',
  'Consulat général de France',
  'Ambassade de Turquie',
  'Centre de visas Émirats',
  'Ambassade d’Italie',
  'Mairie de Bacongo',
  'Préfecture',
];
const COMPAGNIES = [
  'Air France',
  'Ethiopian Airlines',
  'Royal Air Maroc',
  'Turkish Airlines',
  'Emirates',
  'ASKY',
  'Hôtel Le Méridien',
  'Résidence Les Palmiers',
  'Appartement Airbnb Belleville',
  'Ibis Gare de Lyon',
];
const TRAJETS = [
  'Brazzaville → Paris CDG via Addis-Abeba',
  'Pointe-Noire → Casablanca',
  'Brazzaville → Dubaï',
  '12 rue de la Roquette, 75011 Paris',
  'Navette aéroport Mohammed V',
  'Istanbul IST → Brazzaville',
  'Montréal YUL, correspondance Paris',
  'Gare Centrale → Hôtel',
  '45 avenue Louise, Bruxelles',
];
const DESIGNATIONS = [
  'Vaccin fièvre jaune',
  'Antipaludéens',
  'Trousse de premiers secours',
  'Valise 23 kg',
  'Adaptateur prise UK',
  'Carte SIM internationale',
  'Copies certifiées du passeport',
  'Frais de visa',
  'Billet aller-retour',
  'Nuits d’hôtel',
  'Change en euros',
  'Assurance voyage',
  'Repas sur place',
  'Transport local',
];
const CENTRES = [
  'Centre de vaccination CHU',
  'Pharmacie du Plateau',
  'Marché Total',
  'Orange Boutique',
  'Institut Pasteur',
];
const OBSERVATIONS = [
  'Dossier complet, en attente de la réponse du consulat.',
  'Rendez-vous confirmé, se présenter 15 minutes avant le créneau.',
  'Relevés bancaires des trois derniers mois à joindre.',
  'Le client préfère un vol de nuit avec escale courte.',
  'Paiement reçu par Mobile Money, reçu envoyé par WhatsApp.',
  'Prévoir une lettre d’invitation signée et légalisée.',
  'Attention : passeport expire dans moins de six mois.',
  'Bagage supplémentaire demandé pour le retour.',
  'Carnet de vaccination international vérifié.',
  'Réservation modifiable sans frais jusqu’à 72 h avant.',
];

const deux = (n: number) => String(n).padStart(2, '0');
const dateFr = (ms: number) => {
  const d = new Date(ms);
  return `${deux(d.getDate())}/${deux(d.getMonth() + 1)}/${d.getFullYear()}`;
};

/** The option a record holds once its date is past ("Effectué", "Validé"…); rarely a cancellation. */
function statutSelon(module: DefinitionModule, passe: boolean, alea: Alea): string | undefined {
  const options = module.champs.find((c) => c.type === 'statut')?.options ?? [];
  if (options.length === 0) return undefined;
  const annule = options.find((o) => o.startsWith('Annul'));
  if (annule && alea.suivant() < 0.04) return annule;
  const faits = options.filter((o) => /^(Effectué|Validé|Confirmé|Fait|Payé)/.test(o));
  if (passe && alea.suivant() < 0.93) return faits[0] ?? options[0];
  const enCours = options.filter((o) => !faits.includes(o) && o !== annule);
  return alea.choisir(enCours.length > 0 ? enCours : options);
}

interface Voyage {
  code: string;
  depart: number;
  retour: number;
  nom: string;
  voyageurs: number;
}

/** Business fields of one record of `module` for `voyage`, by field type and key. */
function champsMetier(module: DefinitionModule, voyage: Voyage, n: number, aujourdhui: number, alea: Alea) {
  const valeurs: Record<string, unknown> = {};
  let dateRepere = voyage.depart;
  for (const champ of module.champs) {
    const cle = champ.cle;
    if (champ.type === 'calcule' || champ.type === 'statut') continue;
    if (cle === 'code_voyage') valeurs[cle] = voyage.code;
    else if (cle.startsWith('reference_'))
      valeurs[cle] = `${cle.slice(10, 13).toUpperCase()}-${String(n + 1).padStart(6, '0')}`;
    else if (champ.type === 'date') {
      const jours =
        cle === 'date_retour'
          ? (voyage.retour - voyage.depart) / JOUR_MS
          : cle === 'date_validite'
            ? 30 + alea.entier(335)
            : cle === 'date_depart' || cle === 'date_service'
              ? 0
              : -(5 + alea.entier(60));
      const ms = voyage.depart + jours * JOUR_MS;
      if (cle !== 'date_validite' && cle !== 'date_retour') dateRepere = ms;
      valeurs[cle] = dateFr(ms);
    } else if (champ.type === 'select') valeurs[cle] = alea.choisir(champ.options ?? ['']);
    else if (cle === 'destination') valeurs[cle] = alea.choisir(DESTINATIONS);
    else if (cle === 'voyageur_nom' || cle === 'titulaire')
      valeurs[cle] = cle === 'titulaire' && alea.suivant() < 0.5 ? '' : voyage.nom;
    else if (cle === 'organisme') valeurs[cle] = alea.choisir(ORGANISMES);
    else if (cle === 'compagnie_hotel') valeurs[cle] = alea.choisir(COMPAGNIES);
    else if (cle === 'detail_trajet') valeurs[cle] = alea.choisir(TRAJETS);
    else if (cle === 'designation') valeurs[cle] = `${alea.choisir(DESIGNATIONS)} — ${voyage.nom}`;
    else if (cle === 'lieu_centre') valeurs[cle] = alea.choisir(CENTRES);
    else if (cle === 'observations') valeurs[cle] = alea.suivant() < 0.7 ? alea.choisir(OBSERVATIONS) : '';
    else if (cle === 'nb_voyageurs') valeurs[cle] = voyage.voyageurs;
    else if (champ.type === 'entier') valeurs[cle] = 1 + alea.entier(voyage.voyageurs + 2);
    else if (champ.type === 'montant') {
      const base = cle === 'montant_attendu' ? 800_000 + alea.entier(40) * 100_000 : 5_000 + alea.entier(300) * 1_000;
      valeurs[cle] = cle === 'montant_verse' ? Math.round((base * alea.entier(11)) / 10 / 500) * 500 : base;
    } else valeurs[cle] = `${champ.libelle} ${n + 1}`;
  }
  if (typeof valeurs.montant_verse === 'number') {
    const plafond = Number(
      valeurs.montant_attendu ?? Number(valeurs.prix_unitaire ?? 0) * Number(valeurs.quantite ?? 1),
    );
    if (plafond > 0) valeurs.montant_verse = Math.min(valeurs.montant_verse, plafond);
  }
  const statut = statutSelon(module, dateRepere < aujourdhui, alea);
  if (statut !== undefined) valeurs.statut = statut;
  return valeurs;
}

/** Five years of data ending on `aujourdhui`. */
export function genererCinqAns(options: OptionsCinqAns): DonneesCinqAns {
  const alea = generateur(options.graine ?? 20_261_214);
  const parModule = options.parModule ?? FICHES_PAR_MODULE;
  const aujourdhui = new Date(options.aujourdhui);
  aujourdhui.setHours(12, 0, 0, 0);
  const fin = aujourdhui.getTime();
  const debut = fin - ANNEES * 365 * JOUR_MS;
  const etendue = fin + JOURS_A_VENIR * JOUR_MS - debut;

  // One trip per module-1 record, in departure order; the other modules' records belong to them.
  const voyages: Voyage[] = Array.from({ length: parModule }, (_, i) => {
    const depart = debut + Math.floor((((i + alea.suivant()) / parModule) * etendue) / JOUR_MS) * JOUR_MS;
    return {
      code: `VIZ-${new Date(depart).getFullYear()}-${String(i + 1).padStart(5, '0')}`,
      depart,
      retour: depart + (4 + alea.entier(40)) * JOUR_MS,
      nom: `${alea.choisir(PRENOMS)} ${alea.choisir(NOMS)}`,
      voyageurs: 1 + alea.entier(5),
    };
  });

  const comptes = genererComptes(options, alea, debut);
  const auteurs = comptes.filter((c) => c.role !== 'lecteur').map((c) => c.identifiant);
  const tables: Record<string, Fiche[]> = {};
  for (const module of CATALOGUE_MODULES) {
    tables[module.table] = Array.from({ length: parModule }, (_, n) => {
      const voyage =
        module.id === 'module1' ? voyages[n] : voyages[Math.min(parModule - 1, Math.floor(n + alea.suivant()))];
      const valeurs = typerFiche(module, calculerChamps(module, champsMetier(module, voyage, n, fin, alea)));
      const cree =
        Math.max(debut, Math.min(fin, voyage.depart - (20 + alea.entier(90)) * JOUR_MS)) + alea.entier(JOUR_MS / 2);
      const version = 1 + (alea.suivant() < 0.35 ? 1 + alea.entier(3) : 0);
      const modifie = Math.max(cree, Math.min(fin, cree + (version - 1) * alea.entier(15) * JOUR_MS));
      return {
        ...valeurs,
        id: alea.uuid(),
        op_uuid: alea.uuid(),
        version_enregistrement: version,
        cree_le: new Date(cree).toISOString(),
        modifie_le: new Date(modifie).toISOString(),
        est_exemple: false,
        est_formation: false,
      } as Fiche;
    });
  }

  return { tables, journal: genererJournal(options, alea, debut, fin, tables, auteurs), comptes };
}

function genererComptes(options: OptionsCinqAns, alea: Alea, debut: number): Compte[] {
  const nombre = options.comptes ?? NOMBRE_COMPTES;
  const roles = ['gestionnaire', 'operateur', 'operateur', 'lecteur'];
  return Array.from({ length: nombre }, (_, i) => {
    const proprietaire = i === 0;
    const prenom = PRENOMS[i % PRENOMS.length];
    const nom = NOMS[(i * 7) % NOMS.length];
    const identifiant = proprietaire
      ? IDENTIFIANT_PROPRIETAIRE
      : `${prenom
          .normalize('NFD')
          .replace(/[^a-zA-Z]/g, '')
          .toLowerCase()}.${nom
          .normalize('NFD')
          .replace(/[^a-zA-Z]/g, '')
          .toLowerCase()}${i}`;
    return {
      id: alea.uuid(),
      identifiant,
      nom_affiche: identifiant,
      nom_complet: `${prenom} ${nom}`,
      role: proprietaire ? 'proprietaire' : roles[i % roles.length],
      sel_hex: SEL_CINQ_ANS,
      pin_hash_hex: options.empreintes.pin,
      ...(proprietaire ? {} : { mot_de_passe_hash_hex: options.empreintes.motDePasse, premier_acces: false }),
      actif: i % 10 !== 9,
      ...(proprietaire
        ? {}
        : {
            telephone_whatsapp: `+242 06 ${String(100_000 + i * 3_731).slice(0, 3)} ${deux(i)} ${deux((i * 3) % 100)}`,
          }),
      cree_le: new Date(debut + i * 40 * JOUR_MS).toISOString(),
    };
  });
}

/** The chain `ajouterJournal` would have written: increasing times, each entry linked to the one before. */
function genererJournal(
  options: OptionsCinqAns,
  alea: Alea,
  debut: number,
  fin: number,
  tables: Record<string, Fiche[]>,
  auteurs: string[],
): EntreeJournal[] {
  const nombre = options.entreesJournal ?? ENTREES_JOURNAL;
  const noms = Object.keys(tables);
  const pas = Math.floor((fin - debut) / nombre);
  const entrees: EntreeJournal[] = [];
  let precedent = GENESE_JOURNAL;
  for (let i = 0; i < nombre; i++) {
    let action: string;
    let cible: string;
    let details: string;
    if (i === 0) {
      action = ACTIONS_JOURNAL.INITIALISATION;
      cible = CIBLES_JOURNAL.APPAREIL_MAITRE;
      details = 'Agence Horizon Voyages';
    } else {
      const tirage = alea.suivant();
      const table = alea.choisir(noms);
      const fiche = alea.choisir(tables[table]);
      if (tirage < 0.6) [action, cible, details] = [ACTIONS_JOURNAL.CREATION, `${table}:${fiche.id}`, 'version=1'];
      else if (tirage < 0.95)
        [action, cible, details] = [
          ACTIONS_JOURNAL.MODIFICATION,
          `${table}:${fiche.id}`,
          `version=${2 + alea.entier(3)}`,
        ];
      else if (tirage < 0.98)
        [action, cible, details] = [ACTIONS_JOURNAL.SUPPRESSION_GROUPEE, table, `nb=${1 + alea.entier(3)}`];
      else if (tirage < 0.99)
        [action, cible, details] = [ACTIONS_JOURNAL.DEMARRAGE_WIFI_LOCAL, CIBLES_JOURNAL.SERVEUR_LAN, ''];
      else
        [action, cible, details] = [ACTIONS_JOURNAL.MAJ_PARAMETRES, CIBLES_JOURNAL.STRUCTURE, 'Agence Horizon Voyages'];
    }
    const contenu = {
      hash_precedent: precedent,
      horodatage: new Date(debut + i * pas + alea.entier(pas)).toISOString(),
      utilisateur: i === 0 ? IDENTIFIANT_PROPRIETAIRE : alea.choisir(auteurs),
      action,
      cible,
      details,
    };
    precedent = empreinteSha256Synchrone(texteChaine(contenu));
    entrees.push({ id: alea.uuid(), ...contenu, hash_courant: precedent });
  }
  return entrees;
}
