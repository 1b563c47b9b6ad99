// Settings card "Points de restauration": where the durable copy lives, its
// restore points (date, counts, size), and restoring one after the same
// comparison and confirmation as a backup restore, behind a safety point.
import { useEffect, useState } from 'react';
import { useShell } from '../../core/ecran/contexte';
import { hotePresent, invoquerHote, type PointRestauration } from '../../core/hote';
import { tailleLisible } from '../../core/copie/textes';
import { structureEnUsage } from '../../core/parametres/structure';
import { Modale } from '../../core/ui/Modale';
import { dateLisible, TableauComparaison } from '../sauvegarde/TableauComparaison';
import { LIBELLES_MOTIFS, preparerPoint, restaurerPoint, type PointPrepare } from './points-restauration';

export function CartePointsRestauration({ afficherMessage }: { afficherMessage(message: string): void }) {
  const s = useShell();
  const [chemin, setChemin] = useState('');
  const [points, setPoints] = useState<PointRestauration[]>([]);
  const [prepare, setPrepare] = useState<PointPrepare | null>(null);
  const [confirme, setConfirme] = useState(false);
  const [erreur, setErreur] = useState('');
  const [occupe, setOccupe] = useState(false);
  const autorise = hotePresent() && !s.clientLan && s.droits.peutGererParametres;

  const charger = async () => {
    const [etat, liste] = await Promise.all([
      invoquerHote('etat_copie_durable', {}),
      invoquerHote('lister_points_restauration', {}),
    ]);
    if (etat.ok) setChemin(etat.valeur.chemin);
    if (liste.ok) setPoints(liste.valeur.points);
  };

  useEffect(() => {
    if (autorise) void charger();
  }, [autorise]);

  if (!autorise) return null;

  const ouvrir = async (nom: string) => {
    setOccupe(true);
    const r = await preparerPoint(nom);
    setOccupe(false);
    if (!r.ok) return afficherMessage(r.message);
    setConfirme(false);
    setErreur('');
    setPrepare(r.prepare);
  };

  const restaurer = async () => {
    if (!prepare || occupe) return;
    setOccupe(true);
    const r = await restaurerPoint(prepare, s.utilisateur, confirme);
    setOccupe(false);
    if (!r.ok) return setErreur(r.message);
    if (r.structure) s.definirStructure(structureEnUsage(r.structure));
    await s.recompter();
    setPrepare(null);
    afficherMessage(`Point de restauration rétabli : ${r.lignesRestaurees} enregistrements.`);
    void charger();
  };

  const resume = prepare?.resume;
  return (
    <section className="zephal-card zephal-carte-parametres" id="param-points" data-testid="carte-points-restauration">
      <h3 className="zephal-carte-titre">Points de restauration</h3>
      <p className="zephal-muted" data-testid="emplacement-copie">
        Vos données sont aussi gardées sur cet ordinateur, hors du dossier Documents et jamais envoyées sur le réseau :{' '}
        <span className="zephal-chemin">{chemin}</span>
      </p>
      {points.length === 0 ? (
        <p className="zephal-muted">
          Aucun point de restauration pour l'instant : un point est pris chaque jour d'utilisation.
        </p>
      ) : (
        <table className="zephal-table" data-testid="liste-points-restauration">
          <thead>
            <tr>
              <th>Date</th>
              <th>Type</th>
              <th>Enregistrements</th>
              <th>Taille</th>
              <th />
            </tr>
          </thead>
          <tbody>
            {points.map((p) => (
              <tr key={p.nom}>
                <td>{dateLisible(p.date)}</td>
                <td>{LIBELLES_MOTIFS[p.motif] ?? p.motif}</td>
                <td>{p.enregistrements.toLocaleString('fr-FR')}</td>
                <td>{tailleLisible(p.tailleOctets)}</td>
                <td>
                  <button type="button" className="zephal-btn" disabled={occupe} onClick={() => void ouvrir(p.nom)}>
                    Restaurer…
                  </button>
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
      {prepare && resume && (
        <Modale
          nom="Restaurer un point de restauration"
          testId="modale-point-restauration"
          fermer={() => setPrepare(null)}
        >
          <h2>Restaurer le point du {dateLisible(points.find((p) => p.nom === prepare.nom)?.date ?? null)}</h2>
          <div data-testid="resume-restauration">
            <TableauComparaison resume={resume} source="Point" absent="0" />
          </div>
          <p>Un point de sécurité de l'état actuel est pris avant le remplacement.</p>
          {resume.baseplusRecente && (
            <label className="zephal-case" data-testid="alerte-base-recente">
              <input
                type="checkbox"
                checked={confirme}
                disabled={occupe}
                onChange={(e) => setConfirme(e.target.checked)}
              />{' '}
              La base contient des modifications plus récentes que ce point : je confirme qu'elles seront remplacées.
            </label>
          )}
          {erreur && (
            <p className="zephal-error" role="alert">
              {erreur}
            </p>
          )}
          <div className="zephal-modale-actions">
            <button type="button" className="zephal-btn" onClick={() => setPrepare(null)} disabled={occupe}>
              Annuler
            </button>
            <button
              type="button"
              className="zephal-btn primaire"
              data-testid="confirmer-point"
              onClick={() => void restaurer()}
              disabled={occupe}
            >
              Restaurer ce point
            </button>
          </div>
        </Modale>
      )}
    </section>
  );
}
