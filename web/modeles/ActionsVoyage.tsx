// Under a trip's record view: whether its visa file is ready (with the reasons, per holder), the
// "Dossier consulaire" PDF for the trip or one holder, and "Appliquer un modèle".
import { useEffect, useMemo, useState } from 'react';
import { useShell } from '../core/ecran/contexte';
import { obtenirBaseLocale, type Fiche } from '../core/db';
import { Icone } from '../core/Icone';
import { BadgeDossier } from '../echeances/BadgeDossier';
import { evaluerDossierVisa } from '../echeances/dossier-visa';
import { jourDuJour } from '../echeances/jours';
import { useEquipe, useEtatClient } from '../team/ecrans/contexte-equipe';
import { BoutonAppliquerModele } from './BoutonAppliquerModele';
import { construireDossierConsulaire, titulairesDesPieces } from './dossier-consulaire';
import { exporterDossierConsulaire } from './export-dossier';
import { lireFichesDuVoyage } from './modeles-base';

const TOUT_LE_VOYAGE = '';

export function ActionsVoyage({ voyage }: { voyage: Fiche }) {
  const s = useShell();
  const code = String(voyage.code_voyage ?? '').trim();
  const client = useEquipe()?.client ?? null;
  const tablesClient = useEtatClient(client)?.tables ?? null;
  const [piecesLocales, setPiecesLocales] = useState<Fiche[] | null>(null);
  const [titulaire, setTitulaire] = useState(TOUT_LE_VOYAGE);
  const [message, setMessage] = useState('');
  const [occupe, setOccupe] = useState(false);

  useEffect(() => {
    if (client || code === '') return;
    let annule = false;
    lireFichesDuVoyage(obtenirBaseLocale(), code)
      .then((f) => !annule && setPiecesLocales(f.pieces))
      .catch(() => !annule && setPiecesLocales([]));
    return () => {
      annule = true;
    };
  }, [client, code, s.comptages]);

  const pieces = useMemo(
    () =>
      client
        ? ((tablesClient?.dossiers_visa ?? []) as Fiche[]).filter((p) => String(p.code_voyage ?? '').trim() === code)
        : piecesLocales,
    [client, tablesClient, piecesLocales, code],
  );
  if (code === '' || !pieces) return null;
  const dossier = evaluerDossierVisa(voyage, pieces, jourDuJour());
  const titulaires = titulairesDesPieces(pieces);

  const exporter = async () => {
    if (occupe) return;
    setOccupe(true);
    setMessage('Génération du dossier consulaire…');
    const r = await exporterDossierConsulaire(construireDossierConsulaire(voyage, pieces, s.structure, titulaire));
    setMessage(r.message);
    setOccupe(false);
  };

  return (
    <section
      className="zephal-card zephal-actions-voyage zephal-non-imprimable"
      data-testid="actions-voyage"
      aria-label="Dossier visa du voyage"
    >
      <h4 className="zephal-section-titre">Dossier visa</h4>
      <BadgeDossier dossier={dossier} code={code} raisons />
      <div className="zephal-actions">
        {titulaires.length > 0 && (
          <select
            className="zephal-select"
            aria-label="Dossier consulaire pour"
            data-testid="titulaire-dossier-consulaire"
            value={titulaire}
            onChange={(e) => setTitulaire(e.target.value)}
          >
            <option value={TOUT_LE_VOYAGE}>Tout le voyage</option>
            {titulaires.map((t) => (
              <option key={t} value={t}>
                {t}
              </option>
            ))}
          </select>
        )}
        <button
          type="button"
          className="zephal-btn primaire"
          data-testid="pdf-dossier-consulaire"
          disabled={occupe}
          onClick={() => void exporter()}
        >
          <Icone nom="pdf" />
          Dossier consulaire PDF
        </button>
      </div>
      {message !== '' && (
        <p className="zephal-muted" role="status" data-testid="message-dossier-consulaire">
          {message}
        </p>
      )}
      <BoutonAppliquerModele voyage={voyage} code={code} />
    </section>
  );
}
