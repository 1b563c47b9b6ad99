// The comparison of decision 25 as a table: records per module on each side and
// the time of the newest change, shared by a backup restore, a restore point and
// the other window's changes.
import type { ResumeRestauration } from './comparaison-restauration';

export const dateLisible = (iso: string | null) => (iso ? new Date(iso).toLocaleString('fr-FR') : '—');

interface ProprietesTableauComparaison {
  resume: ResumeRestauration;
  /** Heading of the incoming side ("Sauvegarde", "Point"…). */
  source: string;
  /** Heading of the database's side. */
  base?: string;
  /** Shown for a module the incoming side does not hold. */
  absent?: string;
}

export function TableauComparaison({
  resume,
  source,
  base = 'Base actuelle',
  absent = 'non incluse (inchangé)',
}: ProprietesTableauComparaison) {
  return (
    <table className="zephal-table zephal-table-comparaison" data-testid="tableau-comparaison">
      <thead>
        <tr>
          <th>Module</th>
          <th>{source}</th>
          <th>{base}</th>
        </tr>
      </thead>
      <tbody>
        {resume.lignes.map((l) => (
          <tr key={l.module}>
            <td>{l.module}</td>
            <td>{l.sauvegarde === null ? absent : l.sauvegarde}</td>
            <td>{l.base}</td>
          </tr>
        ))}
        <tr>
          <td>Dernière modification</td>
          <td>{dateLisible(resume.derniereModificationSauvegarde)}</td>
          <td>{dateLisible(resume.derniereModificationBase)}</td>
        </tr>
      </tbody>
    </table>
  );
}
