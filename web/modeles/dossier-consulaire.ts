// The "Dossier consulaire": what a family takes to the consulate, for the whole trip or for one
// holder: travellers, destination, dates, appointment, every piece with its state and validity,
// what is still missing, and the organisation's signature block. Pure data that crosses to the
// PDF worker; the definition is built there.
import { texteSur } from '../core/catalogue/texte-sur';
import type { ValeursFiche } from '../core/catalogue/types';
import { nombreOuZero } from '../core/catalogue/valeurs';
import { comparerNomsFr } from '../core/ordre-alphabetique';
import { dateDuJour } from '../core/dates/dates';
import type { Structure } from '../core/parametres/structure';
import { evaluerDossierVisa, PIECE_RENDEZ_VOUS, texteEtatDossier } from '../echeances/dossier-visa';
import { jourDepuisDate, jourDuJour } from '../echeances/jours';
import { estAnnulee, STATUTS } from '../echeances/regles';
import { TYPES_PIECE } from './modele';

export interface PieceDossier {
  type: string;
  titulaire: string;
  organisme: string;
  dateRdv: string;
  validite: string;
  statut: string;
  validee: boolean;
}

export interface DossierConsulaire {
  reference: string;
  dateDocument: string;
  structure: Structure;
  /** The holder the document is for; "" for the whole trip. */
  titulaire: string;
  /** "Famille Diallo · 2 voyageurs : Awa Diallo, Moussa Diallo", or the holder's name. */
  voyageurs: string;
  /** How many travellers the document covers (1 for a holder's file), for the label's plural. */
  nombreVoyageurs: number;
  destination: string;
  motif: string;
  dateDepart: string;
  dateRetour: string;
  rendezVous: string;
  organisme: string;
  etat: string;
  pieces: PieceDossier[];
  manques: string[];
}

const texte = (v: unknown) => texteSur(v).trim();
const egal = (a: unknown, b: string) => texte(a).toLocaleLowerCase('fr') === b.toLocaleLowerCase('fr');

/** The holders a trip's pieces name, by name (the first spelling met of each). */
export function titulairesDesPieces(pieces: readonly ValeursFiche[]): string[] {
  const noms: string[] = [];
  for (const p of pieces) {
    const nom = texte(p.titulaire);
    if (nom !== '' && !noms.some((n) => egal(n, nom))) noms.push(nom);
  }
  return noms.sort(comparerNomsFr);
}

/** A type's rank: the catalogue's order (passport first), unknown types after, by name. */
const rangType = (type: string) => {
  const i = TYPES_PIECE.indexOf(type);
  return i === -1 ? TYPES_PIECE.length : i;
};

/** The whole trip's pieces first, then each traveller's by name; within a holder, by type. */
export function comparerPieces(a: PieceDossier, b: PieceDossier): number {
  if ((a.titulaire === '') !== (b.titulaire === '')) return a.titulaire === '' ? -1 : 1;
  return (
    comparerNomsFr(a.titulaire, b.titulaire) ||
    rangType(a.type) - rangType(b.type) ||
    comparerNomsFr(a.type, b.type) ||
    (jourDepuisDate(a.dateRdv) ?? 0) - (jourDepuisDate(b.dateRdv) ?? 0)
  );
}

/** "1 voyageur", "2 voyageurs". */
export const texteVoyageurs = (n: number) => `${n} voyageur${n > 1 ? 's' : ''}`;

export function construireDossierConsulaire(
  voyage: ValeursFiche,
  toutesLesPieces: readonly ValeursFiche[],
  structure: Structure,
  titulaire = '',
  maintenant: Date = new Date(),
): DossierConsulaire {
  const retenues = toutesLesPieces.filter((p) => p.est_formation !== true && !estAnnulee(p));
  // A holder's file holds his own pieces and those of the whole trip.
  const pieces =
    titulaire === '' ? retenues : retenues.filter((p) => texte(p.titulaire) === '' || egal(p.titulaire, titulaire));
  const evaluation = evaluerDossierVisa(voyage, pieces, jourDuJour(maintenant));
  const depot = pieces.find((p) => texte(p.type_piece) === PIECE_RENDEZ_VOUS);
  const noms = titulairesDesPieces(pieces);
  // The trip's count when recorded, else the holders named.
  const nombre = Math.max(0, Math.floor(nombreOuZero(voyage.nb_voyageurs))) || noms.length;
  const groupe = [texte(voyage.voyageur_nom), nombre > 0 ? texteVoyageurs(nombre) : ''].filter(Boolean).join(' · ');
  return {
    reference: texte(voyage.code_voyage),
    dateDocument: dateDuJour(maintenant),
    structure,
    titulaire,
    voyageurs: titulaire !== '' ? titulaire : [groupe, noms.join(', ')].filter(Boolean).join(' : '),
    nombreVoyageurs: titulaire !== '' ? 1 : Math.max(nombre, noms.length),
    destination: texte(voyage.destination),
    motif: texte(voyage.motif_voyage),
    dateDepart: texte(voyage.date_depart),
    dateRetour: texte(voyage.date_retour),
    rendezVous: evaluation.rendezVous,
    organisme: depot ? texte(depot.organisme) : '',
    etat: texteEtatDossier(evaluation.etat),
    pieces: pieces
      .map((p) => ({
        type: texte(p.type_piece),
        titulaire: texte(p.titulaire),
        organisme: texte(p.organisme),
        dateRdv: texte(p.date_rdv),
        validite: texte(p.date_validite),
        statut: texte(p.statut),
        validee: texte(p.statut) === STATUTS.pieceValidee,
      }))
      .sort(comparerPieces),
    manques: evaluation.raisons,
  };
}

/** "dossier-consulaire-VIZ-2026-001.pdf", "dossier-consulaire-VIZ-2026-001-Awa_Diallo.pdf". */
export function nomFichierDossier(d: Pick<DossierConsulaire, 'reference' | 'titulaire'>): string {
  const partie = (t: string) =>
    t
      .normalize('NFD')
      .replace(/[\u0300-\u036f]/g, '')
      .replace(/[^A-Za-z0-9-]+/g, '_')
      .replace(/^_+|_+$/g, '');
  const suffixe = d.titulaire ? `-${partie(d.titulaire)}` : '';
  return `dossier-consulaire-${partie(d.reference) || 'voyage'}${suffixe}.pdf`;
}
