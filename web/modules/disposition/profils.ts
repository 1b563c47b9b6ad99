// Width profile of a form field, from its key, label and type alone, so that a
// new module lays out without any per-module configuration.

export type ProfilLargeur = 'pleine_largeur' | 'etendu' | 'genereux' | 'modere' | 'compact';

export const POIDS_PROFIL: Readonly<Record<ProfilLargeur, number>> = {
  pleine_largeur: 100,
  etendu: 40,
  genereux: 30,
  modere: 20,
  compact: 10,
};

/** What the layout reads of a field; a `DefinitionChamp` is one. */
export interface ChampDisposable {
  readonly cle: string;
  readonly libelle?: string;
  readonly type?: string;
  readonly court?: boolean;
  readonly options?: readonly string[];
}

export interface ProfilChamp {
  readonly profil: ProfilLargeur;
  readonly poidsBase: number;
}

const CLE_PLEINE_LARGEUR =
  /(observations?|commentaires?|remarques?|notes?_?long|description_?long|protocole|programme_?detail|consignes|bibliographie)/i;
const CLE_COMPACTE =
  /^(age|coefficient|coef|credits?(_ects|_valides)?|seuil(_alerte|_mini)?|nb_[a-z0-9_]+|nombre_[a-z0-9_]+|quantite(_stock)?|qte|effectif(_presents)?|nouveaux_visiteurs|taille_foyer|duree(_jours|_minutes)?|heures(_prevues)?|temps_compose|note(_obtenue|_visee)?|taux|pourcent(age)?|rang|etage|places|chambres|pax|score|code_postal|cp)$/i;
/**
 * A whole word of a label. JavaScript's \b only knows ASCII letters, so that
 * "Âge" or "Localité" would never be seen as words; letters of any script
 * count here.
 */
function motDuLibelle(motif: string): RegExp {
  return new RegExp(`(?<![\\p{L}\\p{N}_])(?:${motif})(?![\\p{L}\\p{N}_])`, 'iu');
}

const LIBELLE_AGE = motDuLibelle('[âa]ge');
const CLE_NOMBRE_LARGE =
  /(kilometr|compteur|annee|surface|superficie|montant|prix|cout|valeur|budget|solde|reste|verse|attendu|salaire|loyer|taxe)/i;
const CLE_CODE = /^(code|ref|reference|numero|num|matricule)(_|$)/i;
const CLE_ETENDUE =
  /(nom_complet|nom_prenom|client_nom|patient_nom|conducteur_nom|nom_patient|nom_client|nom_fidele|nom_organisme|nom_structure|signataire_nom|chauffeur|beneficiaire|employe|salarie|fidele|responsable|prescripteur|enseignant|designation|intitule|libelle|motif|sujet|theme|objet|formation|matiere|medicament|article|prestation|evenement|email|courriel)/i;
const LIBELLE_NOM_COMPLET = motDuLibelle('nom\\s+complet');
const CLE_GENEREUSE =
  /(adresse|rue|avenue|boulevard|voie|lieu|emplacement|etablissement|universite|centre|organisme|prestataire|fournisseur|grossiste|bailleur|compagnie|hotel|destination|consulat|departement|ministere|classe_therapeutique|categorie|rubrique|poste|volet|bloc|service|guichet|chapitre|procedure|itineraire|trajet|bien|logement|immeuble|fonction|signataire_fonction|mutuelle|entite)/i;
const LIBELLE_ADRESSE = motDuLibelle('adresse');
const CLE_MODEREE =
  /(ville|commune|localite|quartier|cellule|pays|zone|telephone|tel|whatsapp|date|statut|etat|mode_|sens|type_|session|serie|niveau|salle|amphi|rayon|creneau|plaque|immatriculation|lot|code|ref|reference|numero|num|matricule|civilite|sexe|genre|pin|identifiant|kilometr|surface|superficie)/i;
const LIBELLE_MODERE = motDuLibelle('ville|commune|localit[ée]|t[ée]l[ée]phone');

/**
 * A select shows its chosen option whole: one whose longest option is longer than this gets a generous
 * width (a moderate one holds about 12 characters beside its arrow at 1200 px), longer than the second an
 * extended one.
 */
const LONGUEUR_OPTION_MODEREE = 12;
const LONGUEUR_OPTION_LONGUE = 22;

function profil(nom: ProfilLargeur): ProfilChamp {
  return { profil: nom, poidsBase: POIDS_PROFIL[nom] };
}

/** Width profile of a field; the first rule that applies wins. */
export function profilChamp(champ: ChampDisposable): ProfilChamp {
  const cle = (champ.cle ?? '').trim();
  const libelle = (champ.libelle ?? '').trim();
  const type = (champ.type ?? 'texte').toLowerCase();

  if (type === 'textarea' || CLE_PLEINE_LARGEUR.test(cle)) return profil('pleine_largeur');
  if (CLE_COMPACTE.test(cle) || LIBELLE_AGE.test(libelle)) return profil('compact');
  if ((type === 'entier' || type === 'decimal') && !CLE_NOMBRE_LARGE.test(cle)) return profil('compact');
  if (['date', 'montant', 'calcule', 'statut', 'booleen'].includes(type)) return profil('modere');
  // A reference shares its width with the quick-creation button beside it.
  if (type === 'reference') return profil('genereux');
  if (CLE_CODE.test(cle)) return profil('modere');
  if (type === 'select') {
    const plusLongue = Math.max(0, ...(champ.options ?? []).map((option) => option.length));
    if (plusLongue > LONGUEUR_OPTION_LONGUE) return profil('etendu');
    return profil(plusLongue > LONGUEUR_OPTION_MODEREE || CLE_GENEREUSE.test(cle) ? 'genereux' : 'modere');
  }
  if (CLE_ETENDUE.test(cle) || LIBELLE_NOM_COMPLET.test(libelle)) return profil('etendu');
  if (CLE_GENEREUSE.test(cle) || LIBELLE_ADRESSE.test(libelle)) return profil('genereux');
  if (CLE_MODEREE.test(cle) || LIBELLE_MODERE.test(libelle)) return profil('modere');
  if (champ.court) return profil('modere');
  return profil('genereux');
}
