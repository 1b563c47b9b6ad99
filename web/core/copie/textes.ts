// The French texts of the durable copy.

function dateHeureFr(iso: string): string {
  const date = new Date(iso);
  if (Number.isNaN(date.getTime())) return 'date inconnue';
  const jour = date.toLocaleDateString('fr-FR', { day: '2-digit', month: '2-digit', year: 'numeric' });
  const heure = date.toLocaleTimeString('fr-FR', { hour: '2-digit', minute: '2-digit' });
  return `${jour} à ${heure}`;
}

export function messageDonneesRetrouvees(enregistrements: number, derniereModification: string): string {
  return `Données retrouvées sur cet ordinateur : ${enregistrements.toLocaleString('fr-FR')} enregistrements, dernière modification le ${dateHeureFr(derniereModification)}.`;
}

export function messageCopieEndommagee(nomFichier: string): string {
  return `La copie de vos données sur cet ordinateur était endommagée : elle a été mise de côté (${nomFichier}) et refaite à partir des données de cette fenêtre.`;
}

export function messageCopieIndisponible(raison: string): string {
  return `Attention : la copie de sécurité de vos données sur cet ordinateur n'est plus tenue à jour (${raison.replace(/\.$/, '')}). Vos saisies restent enregistrées dans cette fenêtre.`;
}

export function tailleLisible(octets: number): string {
  if (octets < 1024 * 1024) return `${Math.max(1, Math.round(octets / 1024)).toLocaleString('fr-FR')} Ko`;
  return `${(octets / (1024 * 1024)).toLocaleString('fr-FR', { maximumFractionDigits: 1 })} Mo`;
}
