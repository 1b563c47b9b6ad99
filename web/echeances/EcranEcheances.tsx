// The "Échéances" screen: every deadline item grouped by trip and severity, filterable by trip, with
// the A4 schedule, a WhatsApp summary per trip and a calendar file. Loaded on first visit only.
import { useEffect, useMemo, useState } from 'react';
import { Icone } from '../core/Icone';
import { useShell } from '../core/ecran/contexte';
import { DEVISE_PAR_DEFAUT } from '../core/montants';
import { base64DepuisTexte } from '../core/services/base64';
import { enregistrerFichier } from '../core/services/livraison';
import { prechaufferMoteurPdf } from '../documents/pdf-client';
import { exporterPdf, messageErreurExport } from '../documents/pdf-export';
import { ouvrirWhatsApp } from '../core/services/whatsapp';
import { calendrierIcs } from './ics';
import { CLASSE_SEVERITE, ID_SEVERITE, pluriel } from './presentation';
import { SEVERITES, type Echeance } from './regles';
import { nomFichierEcheancier, requeteEcheancier, resumeWhatsApp, type VoyageResume } from './sorties';
import { LigneEcheance } from './TableauVoyages';
import { BadgeDossier } from './BadgeDossier';
import type { DossierVisa } from './dossier-visa';
import { prendreVoyageDemande } from './voyage-demande';
import { useTableau } from './useTableau';

const TOUS = '';
/** Trips drawn at first and at each "Afficher plus": a large base stays quick to open. */
const GROUPES_PAR_PAGE = 20;
const MIME_ICS = 'text/calendar;charset=utf-8';

interface Groupe {
  voyage: VoyageResume;
  echeances: Echeance[];
  dossier?: DossierVisa;
}

/**
 * The organisation's "Numéro WhatsApp par défaut", when its settings hold one (read as stored, so
 * that a structure written before the setting existed simply has none).
 */
function numeroOrganisation(structure: object): string | undefined {
  const numero = (structure as { numeroWhatsAppDefaut?: unknown }).numeroWhatsAppDefaut;
  return typeof numero === 'string' ? numero : undefined;
}

export default function EcranEcheances() {
  const s = useShell();
  const tableau = useTableau();
  const [filtre, setFiltre] = useState(() => prendreVoyageDemande() ?? TOUS);
  const [message, setMessage] = useState('');
  const [occupe, setOccupe] = useState(false);
  const [nombreGroupes, setNombreGroupes] = useState(GROUPES_PAR_PAGE);
  // The deadlines export as a PDF list: the engine warms up once the screen is idle.
  useEffect(() => prechaufferMoteurPdf(), []);
  const devise = s.structure.devise || DEVISE_PAR_DEFAUT;

  const groupes = useMemo<Groupe[]>(() => {
    if (!tableau) return [];
    const parCode = new Map<string, Groupe>();
    for (const c of tableau.cartes) {
      parCode.set(c.code, {
        voyage: { code: c.code, destination: c.destination, dateDepart: c.dateDepart },
        echeances: [],
        dossier: c.dossier,
      });
    }
    for (const e of tableau.echeances) {
      let g = parCode.get(e.codeVoyage);
      if (!g) {
        g = { voyage: { code: e.codeVoyage, destination: '', dateDepart: '' }, echeances: [] };
        parCode.set(e.codeVoyage, g);
      }
      g.echeances.push(e);
    }
    return [...parCode.values()];
  }, [tableau]);

  const visibles = filtre === TOUS ? groupes : groupes.filter((g) => g.voyage.code === filtre);
  const echeancesVisibles = visibles.flatMap((g) => g.echeances);
  const voyageFiltre = filtre === TOUS ? null : (groupes.find((g) => g.voyage.code === filtre)?.voyage ?? null);

  const executer = async (action: () => Promise<string>) => {
    if (occupe) return;
    setOccupe(true);
    try {
      setMessage(await action());
    } catch (erreur) {
      setMessage(messageErreurExport(erreur));
    } finally {
      setOccupe(false);
    }
  };

  // Exports cover every item to come of the trips chosen; the 30-day window is the screen's.
  const echeancesAExporter = () => (tableau?.futures ?? []).filter((e) => filtre === TOUS || e.codeVoyage === filtre);

  const exporterEcheancier = () =>
    executer(async () => {
      const requete = requeteEcheancier(echeancesAExporter(), { ...s.structure, devise }, voyageFiltre);
      return (await exporterPdf(requete, nomFichierEcheancier(voyageFiltre?.code ?? null, 'pdf'))).message;
    });

  const exporterCalendrier = () =>
    executer(async () => {
      const nom = voyageFiltre ? `Échéances ${voyageFiltre.code}` : 'Échéances des voyages';
      const texte = calendrierIcs(echeancesAExporter(), { nom, maintenant: new Date() });
      return (
        await enregistrerFichier(
          nomFichierEcheancier(voyageFiltre?.code ?? null, 'ics'),
          MIME_ICS,
          base64DepuisTexte(texte),
        )
      ).message;
    });

  const envoyerWhatsApp = (voyage: VoyageResume) => {
    const texte = resumeWhatsApp(tableau?.echeances ?? [], s.structure, voyage);
    void ouvrirWhatsApp(texte, numeroOrganisation(s.structure)).then((r) =>
      setMessage(
        r.ok
          ? 'WhatsApp ouvert avec les échéances en retard et urgentes du voyage : choisissez le contact puis appuyez sur Envoyer.'
          : r.message,
      ),
    );
  };

  return (
    <section className="zephal-ecran zephal-ecran-echeances" data-testid="ecran-echeances">
      <div className="zephal-ecran-entete">
        <div>
          <h2 className="zephal-ecran-titre">Échéances</h2>
          <p className="zephal-muted zephal-sous-titre" data-testid="compte-echeances">
            {tableau
              ? `${pluriel(echeancesVisibles.length, 'échéance')} dans les 30 prochains jours ou en retard`
              : 'Chargement…'}
          </p>
        </div>
      </div>
      <div className="zephal-outils-echeances">
        <label className="zephal-filtre-voyage">
          <span className="zephal-muted">Voyage</span>
          <select
            className="zephal-select"
            data-testid="filtre-voyage-echeances"
            value={filtre}
            onChange={(ev) => setFiltre(ev.target.value)}
          >
            <option value={TOUS}>Tous les voyages</option>
            {groupes.map((g) => (
              <option key={g.voyage.code} value={g.voyage.code}>
                {g.voyage.code || 'Sans voyage'}
                {g.voyage.destination ? ` — ${g.voyage.destination}` : ''}
              </option>
            ))}
          </select>
        </label>
        <button
          type="button"
          className="zephal-btn"
          data-testid="pdf-echeances"
          disabled={occupe || !tableau}
          onClick={exporterEcheancier}
        >
          <Icone nom="pdf" />
          Échéancier PDF
        </button>
        <button
          type="button"
          className="zephal-btn"
          data-testid="ics-echeances"
          disabled={occupe || !tableau}
          onClick={exporterCalendrier}
        >
          <Icone nom="calendrier" />
          Calendrier (.ics)
        </button>
      </div>
      {message !== '' && (
        <div className="zephal-info" role="status" data-testid="message-echeances">
          <span>{message}</span>
          <button type="button" className="zephal-btn discret" onClick={() => setMessage('')}>
            Fermer
          </button>
        </div>
      )}
      {tableau && visibles.length === 0 && <p className="zephal-muted">Aucun voyage en préparation.</p>}
      {visibles.slice(0, nombreGroupes).map((g) => (
        <section
          key={g.voyage.code}
          className="zephal-card zephal-groupe-echeances"
          data-testid={`groupe-echeances-${g.voyage.code}`}
        >
          <header className="zephal-groupe-echeances-entete">
            <h3>
              {g.voyage.code || 'Sans voyage'}
              {g.voyage.destination && <span className="zephal-muted"> — {g.voyage.destination}</span>}
            </h3>
            {g.voyage.code !== '' && (
              <button
                type="button"
                className="zephal-btn discret"
                data-testid={`whatsapp-echeances-${g.voyage.code}`}
                onClick={() => envoyerWhatsApp(g.voyage)}
              >
                <Icone nom="whatsapp" />
                WhatsApp
              </button>
            )}
          </header>
          {g.dossier && <BadgeDossier dossier={g.dossier} code={g.voyage.code} raisons />}
          {g.echeances.length === 0 && <p className="zephal-muted">Aucune échéance dans les 30 prochains jours.</p>}
          {SEVERITES.map((severite) => {
            const liste = g.echeances.filter((e) => e.severite === severite);
            if (liste.length === 0) return null;
            return (
              <div key={severite} className={`zephal-severite ${ID_SEVERITE[severite]}`}>
                <h4>
                  <span className={`zephal-badge ${CLASSE_SEVERITE[severite]}`}>{severite}</span> {liste.length}
                </h4>
                <ul className="zephal-echeances-liste">
                  {liste.map((e) => (
                    <LigneEcheance key={e.cle} e={e} ouvrir={s.ouvrirFiche} />
                  ))}
                </ul>
              </div>
            );
          })}
        </section>
      ))}
      {visibles.length > nombreGroupes && (
        <button
          type="button"
          className="zephal-btn"
          data-testid="afficher-plus-echeances"
          onClick={() => setNombreGroupes((n) => n + GROUPES_PAR_PAGE)}
        >
          Afficher plus de voyages ({visibles.length - nombreGroupes} restants)
        </button>
      )}
    </section>
  );
}
