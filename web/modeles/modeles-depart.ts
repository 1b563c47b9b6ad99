// Starter templates: general, well-known requirements of common trips, to be checked with the
// consulate or the embassy. Built in and read-only; a user copies one to adapt it.
import { AVERTISSEMENT_MODELE_DEPART, type ModelePreparation, type PieceModele, type PreparatifModele } from './modele';

const piece = (
  type_piece: string,
  observations: string,
  par_voyageur: boolean,
  jours_avant_depart = 45,
): PieceModele => ({
  type_piece,
  organisme: '',
  observations,
  par_voyageur,
  jours_avant_depart,
  frais: 0,
});

const prep = (
  categorie_prep: string,
  designation: string,
  jours_avant_depart: number,
  par_voyageur = false,
  observations = '',
): PreparatifModele => ({
  categorie_prep,
  designation,
  observations,
  jours_avant_depart,
  par_voyageur,
});

const PASSEPORT = (validite: string) =>
  piece(
    'Passeport biométrique',
    `Délivré il y a moins de 10 ans, ${validite}, avec au moins 2 pages vierges.`,
    true,
    60,
  );
const PHOTOS = piece(
  'Photos normes ambassade',
  "Photos d'identité récentes au format demandé (souvent 35 × 45 mm, fond clair).",
  true,
);
const FIEVRE_JAUNE = prep(
  'Vaccin / Carnet OMS',
  'Certificat international de vaccination contre la fièvre jaune (carnet jaune)',
  30,
  true,
  'Demandé au départ de la plupart des pays de la région : à présenter avec le passeport.',
);
const COPIES = prep(
  'Pochette documents',
  'Copies du passeport, du visa, de l’assurance et des réservations',
  3,
  false,
  'Un jeu papier en cabine, un autre dans la valise.',
);
const PHARMACIE = prep('Trousse pharmacie', 'Médicaments habituels et ordonnances', 5, true);

const depart = (
  id: string,
  nom: string,
  description: string,
  pieces: PieceModele[],
  preparatifs: PreparatifModele[],
): ModelePreparation => ({
  id: `depart-${id}`,
  nom,
  description: `${description} ${AVERTISSEMENT_MODELE_DEPART}`,
  pieces,
  preparatifs,
  version_enregistrement: 1,
  modifie_le: '',
  est_depart: true,
});

export const MODELES_DEPART: readonly ModelePreparation[] = Object.freeze([
  depart(
    'schengen',
    'Schengen court séjour (visite familiale / tourisme)',
    'Visa de court séjour (90 jours au plus) dans l’espace Schengen.',
    [
      PASSEPORT('valable au moins 3 mois après la date de retour'),
      PHOTOS,
      piece(
        'Formulaire visa / TLS / VFS',
        'Formulaire de demande rempli et signé ; rendez-vous au centre de dépôt des demandes.',
        true,
      ),
      piece(
        'Assurance rapatriement',
        'Assurance voyage médicale d’au moins 30 000 € couvrant frais médicaux et rapatriement, valable dans tout l’espace Schengen pour tout le séjour.',
        true,
      ),
      piece('Attestation hébergement', 'Réservation d’hôtel ou attestation d’accueil de la famille qui reçoit.', false),
      piece(
        'Relevés bancaires 3 mois',
        'Relevés des 3 derniers mois montrant des ressources suffisantes pour le séjour.',
        false,
      ),
      piece(
        'Lettre invitation / Admission',
        'Visite familiale : lettre d’invitation et copie de la pièce d’identité de l’hôte.',
        false,
      ),
      piece(
        'Attestation employeur / Congé',
        'Attestation de travail et accord de congé, ou justificatif d’activité, qui montrent le retour.',
        true,
      ),
    ],
    [
      prep(
        'Pochette documents',
        'Réservation de vol aller-retour pour le dossier visa',
        50,
        false,
        'Une réservation suffit souvent : n’achetez le billet qu’après le visa.',
      ),
      FIEVRE_JAUNE,
      PHARMACIE,
      COPIES,
    ],
  ),
  depart(
    'etudes-france',
    'Études en France',
    'Visa long séjour pour études.',
    [
      PASSEPORT('valable pour toute la durée du premier séjour'),
      PHOTOS,
      piece(
        'Formulaire visa / TLS / VFS',
        'Procédure en ligne de l’établissement ou de l’espace Campus, puis demande de visa long séjour.',
        true,
        90,
      ),
      piece(
        'Lettre invitation / Admission',
        'Attestation d’inscription ou de préinscription de l’établissement.',
        true,
        90,
      ),
      piece(
        'Relevés bancaires 3 mois',
        'Justificatif de ressources pour la durée des études : relevés, attestation de prise en charge du garant.',
        true,
      ),
      piece('Attestation hébergement', 'Justificatif de logement pour les premiers mois.', true),
      piece('Assurance rapatriement', 'Assurance voyage et santé couvrant l’arrivée.', true),
    ],
    [
      prep('Pochette documents', 'Originaux et copies des diplômes et relevés de notes', 14, true),
      FIEVRE_JAUNE,
      prep('Téléphonie / Adaptateur', 'Adaptateur de prise européenne', 7),
      prep('Valise soute 23 kg', 'Vêtements chauds pour l’hiver', 7, true),
      COPIES,
    ],
  ),
  depart(
    'etudes-canada',
    'Études au Canada',
    'Permis d’études.',
    [
      PASSEPORT('valable pour toute la durée des études si possible'),
      PHOTOS,
      piece(
        'Formulaire visa / TLS / VFS',
        'Demande de permis d’études en ligne ; données biométriques au centre de réception des demandes de visa.',
        true,
        120,
      ),
      piece(
        'Lettre invitation / Admission',
        'Lettre d’acceptation de l’établissement (et certificat d’acceptation de la province, pour le Québec).',
        true,
        120,
      ),
      piece(
        'Relevés bancaires 3 mois',
        'Preuve de fonds pour les frais de scolarité, le logement et la vie sur place.',
        true,
        120,
      ),
      piece('Assurance rapatriement', 'Assurance maladie pour l’arrivée, selon la province.', true),
    ],
    [
      prep('Vaccin / Carnet OMS', 'Examen médical aux fins de l’immigration, s’il est demandé', 90, true),
      FIEVRE_JAUNE,
      prep('Valise soute 23 kg', 'Vêtements pour le grand froid', 7, true),
      prep('Téléphonie / Adaptateur', 'Adaptateur de prise nord-américaine', 7),
      COPIES,
    ],
  ),
  depart(
    'mission',
    'Mission affaires',
    'Visa d’affaires de court séjour.',
    [
      PASSEPORT('valable au moins 3 mois après la date de retour'),
      PHOTOS,
      piece(
        'Formulaire visa / TLS / VFS',
        'Formulaire de demande rempli et signé ; rendez-vous au centre de dépôt.',
        true,
      ),
      piece(
        'Lettre invitation / Admission',
        'Lettre d’invitation de l’entreprise ou de l’organisateur, avec l’objet et les dates.',
        false,
      ),
      piece('Attestation employeur / Congé', 'Ordre de mission de l’employeur, qui prend en charge les frais.', true),
      piece(
        'Assurance rapatriement',
        'Assurance voyage médicale couvrant tout le séjour (30 000 € au moins pour l’espace Schengen).',
        true,
      ),
      piece('Attestation hébergement', 'Réservation d’hôtel pour toute la mission.', false),
    ],
    [
      prep('Pochette documents', 'Réservation de vol aller-retour pour le dossier visa', 50),
      FIEVRE_JAUNE,
      prep('Pochette documents', 'Cartes de visite et documents de présentation', 3),
      prep('Téléphonie / Adaptateur', 'Chargeurs et adaptateur de prise', 2),
    ],
  ),
]);
