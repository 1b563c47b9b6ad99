// What the deadline screen hands out: the A4 schedule through the PDF builder, the WhatsApp summary
// of a trip's late and urgent items, and the file names.
import { dateDuJour } from '../core/dates/dates';
import { moduleParId } from '../core/catalogue';
import type { Structure } from '../core/parametres/structure';
import type { RequeteDocument } from '../documents/requete-document';
import type { Echeance, Severite } from './regles';

export const TITRE_ECHEANCIER = 'Échéancier du voyage';
export const TITRE_ECHEANCIER_TOUS = 'Échéancier des voyages';

/** WhatsApp's click-to-chat address; without a number the user picks the contact in WhatsApp. */
const ADRESSE_WHATSAPP = 'https://wa.me/';

export interface VoyageResume {
  code: string;
  destination: string;
  dateDepart: string;
}

const libelleModule = (e: Echeance) => moduleParId(e.moduleId)?.nomCourt ?? e.moduleId;

/**
 * The A4 schedule of the items shown: one trip (its code as reference), or every trip with a
 * column naming each item's trip.
 */
export function requeteEcheancier(
  echeances: readonly Echeance[],
  structure: Structure,
  voyage: VoyageResume | null,
  maintenant: Date = new Date(),
): RequeteDocument {
  const parVoyage = voyage === null;
  const entetes = [...(parVoyage ? ['Voyage'] : []), 'Échéance', 'Gravité', 'Module', 'Réf.', 'À faire'];
  // Trip codes and references are read whole: their columns hold "SAN-2026-3140" on one line.
  const largeurs = parVoyage ? ['14%', '11%', '10%', '11%', '15%', '39%'] : ['12%', '11%', '12%', '16%', '49%'];
  return {
    titre: parVoyage
      ? TITRE_ECHEANCIER_TOUS
      : `${TITRE_ECHEANCIER} ${voyage.code}${voyage.destination ? ` — ${voyage.destination}` : ''}`,
    reference: voyage?.code,
    dateDocument: dateDuJour(maintenant),
    structure,
    entetes,
    lignes: echeances.map((e) => [
      ...(parVoyage ? [e.codeVoyage || '—'] : []),
      e.date,
      e.severite,
      libelleModule(e),
      e.reference,
      e.phrase,
    ]),
    largeursColonnes: largeurs,
    densiteTableau: 'compact',
    signable: false,
    orientation: 'portrait',
    typeDocument: 'liste',
  };
}

const SEVERITES_WHATSAPP: readonly Severite[] = ['En retard', 'Urgent'];

/** "*{organisation} — Échéances du voyage {code}*", then the late and the urgent items, each with its date. */
export function resumeWhatsApp(echeances: readonly Echeance[], structure: Structure, voyage: VoyageResume): string {
  const lignes = [`*${structure.nomOrganisme} — Échéances du voyage ${voyage.code}*`];
  const depart = voyage.dateDepart ? `départ le ${voyage.dateDepart}` : '';
  const entete = [voyage.destination, depart].filter((t) => t !== '').join(' · ');
  if (entete !== '') lignes.push(entete);
  let aucune = true;
  for (const severite of SEVERITES_WHATSAPP) {
    const liste = echeances.filter((e) => e.codeVoyage === voyage.code && e.severite === severite);
    if (liste.length === 0) continue;
    aucune = false;
    lignes.push('', `*${severite} (${liste.length})*`);
    for (const e of liste) lignes.push(`- ${e.date} : ${e.phrase}`);
  }
  if (aucune) lignes.push('', 'Aucune échéance en retard ou urgente.');
  return lignes.join('\n');
}

/**
 * The click-to-chat link: to the organisation's default number when it has one, else to no one, so
 * that WhatsApp asks the user for the contact. The product never ships a number of its own here.
 */
export function lienWhatsAppSansDestinataire(message: string, numero?: string): string {
  const chiffres = (numero ?? '').replace(/\D/g, '');
  return `${ADRESSE_WHATSAPP}${chiffres}?text=${encodeURIComponent(message)}`;
}

/** Trip codes become file-name safe; "tous" when every trip is exported. */
export function nomFichierEcheancier(
  code: string | null,
  extension: 'pdf' | 'ics',
  maintenant: Date = new Date(),
): string {
  const partie = code === null ? 'tous' : code.replace(/[^A-Za-z0-9_-]+/g, '_') || 'voyage';
  return `echeancier-${partie}-${dateDuJour(maintenant).replace(/\//g, '-')}.${extension}`;
}

/** "1 échéance en retard", "2 échéances en retard". */
export function texteEnRetard(n: number): string {
  return `${n} échéance${n > 1 ? 's' : ''} en retard`;
}
