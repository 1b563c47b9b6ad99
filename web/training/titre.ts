// Training titles: the certificate of a passed module and the diploma of the
// whole course, with the texts shared by their on-screen rendering and their PDF.
import { dateDuJour } from '../core/dates/dates';
import { IDENTITE_PRODUIT } from '../core/identite';
import { IDENTITE_EDITEUR } from './editeur';
import { estReussi, referenceDiplome, SEUIL_REUSSITE, type SuiviModule } from './notation';

export type GenreTitre = 'certificat' | 'diplome';

export interface Titre {
  genre: GenreTitre;
  reference: string;
  apprenant: string;
  /** JJ/MM/AAAA. */
  dateReussite: string;
  /** JJ/MM/AAAA. */
  dateDelivrance: string;
  /** Certificate only. */
  moduleNom?: string;
  /** Certificate only: the stored best mark. */
  note?: number;
}

const EDITEUR = IDENTITE_EDITEUR.nom;
const PRODUIT = IDENTITE_PRODUIT.nom;

/** The certificate of a passed module, with its stored mark, dates and reference; null when not passed. */
export function titreCertificat(
  apprenant: string,
  moduleNom: string,
  suivi: SuiviModule | undefined,
  maintenant: Date,
): Titre | null {
  if (!suivi || !estReussi(suivi.note) || !suivi.reference) return null;
  // A passed result always has its dates; a damaged row still opens, dated today.
  const aujourdhui = dateDuJour(maintenant);
  return {
    genre: 'certificat',
    reference: suivi.reference,
    apprenant,
    dateReussite: suivi.dateReussite ?? aujourdhui,
    dateDelivrance: suivi.dateDelivrance ?? aujourdhui,
    moduleNom,
    note: suivi.note,
  };
}

/** The diploma: today as both dates and a new reference at each opening. */
export function titreDiplome(apprenant: string, maintenant: Date): Titre {
  const aujourdhui = dateDuJour(maintenant);
  return {
    genre: 'diplome',
    reference: referenceDiplome(maintenant.getTime()),
    apprenant,
    dateReussite: aujourdhui,
    dateDelivrance: aujourdhui,
  };
}

/** Heading of the title dialogue. */
export function titreDialogue(genre: GenreTitre): string {
  return genre === 'certificat' ? `Certificat de réussite ${EDITEUR}` : `Diplôme officiel ${EDITEUR}`;
}

/** The title printed in the middle of the page. */
export function intituleTitre(genre: GenreTitre): string {
  return genre === 'certificat'
    ? 'CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE'
    : `DIPLÔME OFFICIEL ${EDITEUR} DE FIN DE FORMATION`;
}

/** The sentence of the on-screen rendering. */
export function phraseEcran(t: Titre): string {
  return t.genre === 'certificat'
    ? `${EDITEUR} certifie que ${t.apprenant} a réussi le module « ${t.moduleNom ?? ''} » de ${PRODUIT} avec la note vérifiée de ${t.note ?? 0}/20.`
    : `${EDITEUR} certifie que ${t.apprenant} a réussi l'intégralité des 5 modules de formation à l'utilisation de ${PRODUIT}.`;
}

/** The sentence of the PDF. */
export function phrasePdf(t: Titre): string {
  return t.genre === 'certificat'
    ? `${EDITEUR} certifie que ${t.apprenant} a réussi avec succès le module « ${t.moduleNom ?? ''} » de la formation officielle à l'utilisation de ${PRODUIT}, avec la note vérifiée de ${t.note ?? 0}/20 (seuil requis : ${SEUIL_REUSSITE}/20).`
    : `${EDITEUR} certifie que ${t.apprenant} a complété et réussi avec succès l'ensemble des 5 modules de la formation officielle à l'utilisation de l'application métier ${PRODUIT} (v${IDENTITE_PRODUIT.version}).`;
}

/** Rows of the PDF's two-column table. */
export function lignesTableauTitre(t: Titre): [string, string][] {
  return [
    ['Application métier', `${PRODUIT} (v${IDENTITE_PRODUIT.version})`],
    t.genre === 'certificat'
      ? ['Module validé', `${t.moduleNom ?? ''} — Note ${t.note ?? 0}/20`]
      : ['Parcours validé', 'Intégralité des 5 modules métier'],
    ['Date de réussite / Date de délivrance', `${t.dateReussite} / ${t.dateDelivrance}`],
  ];
}

/** "Certificat-ZEPHAL-{reference}.pdf" or "Diplome-ZEPHAL-{reference}.pdf". */
export function nomFichierTitre(t: Pick<Titre, 'genre' | 'reference'>): string {
  return `${t.genre === 'certificat' ? 'Certificat' : 'Diplome'}-${EDITEUR}-${t.reference}.pdf`;
}
