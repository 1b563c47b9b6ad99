// "Appliquer un modèle": choose a template, name the travellers, see exactly what will be created
// (and what the trip already holds), then create it in one step.
import { useEffect, useMemo, useState } from 'react';
import { useShell } from '../core/ecran/contexte';
import { obtenirBaseLocale, type Fiche } from '../core/db';
import { Modale } from '../core/ui/Modale';
import {
  AVERTISSEMENT_SANS_DEPART,
  nettoyerTitulaires,
  planifierApplication,
  titulairesParDefaut,
  VOYAGEURS_MAX,
  resumeACreer,
  resumeDejaPresentes,
} from './application';
import { AVERTISSEMENT_MODELE_DEPART, type ModelePreparation } from './modele';
import { appliquerModele, lireFichesDuVoyage, lireTousLesModeles, type Application } from './modeles-base';

interface Proprietes {
  voyage: Fiche;
  fermer(): void;
  surApplique(message: string, application: Application | null): void;
}

export function ModaleAppliquerModele({ voyage, fermer, surApplique }: Proprietes) {
  const s = useShell();
  const [modeles, setModeles] = useState<ModelePreparation[] | null>(null);
  const [choix, setChoix] = useState('');
  const [titulaires, setTitulaires] = useState<string[]>(() => titulairesParDefaut(voyage));
  const [existantes, setExistantes] = useState<{ pieces: Fiche[]; preparatifs: Fiche[] } | null>(null);
  const [erreur, setErreur] = useState('');
  const [occupe, setOccupe] = useState(false);
  const code = String(voyage.code_voyage ?? '');

  useEffect(() => {
    let annule = false;
    const base = obtenirBaseLocale();
    Promise.all([lireTousLesModeles(base), lireFichesDuVoyage(base, code)])
      .then(([liste, fiches]) => {
        if (annule) return;
        setModeles(liste);
        setChoix((c) => c || liste[0]?.id || '');
        setExistantes(fiches);
      })
      .catch(() => !annule && setErreur('Lecture des modèles impossible.'));
    return () => {
      annule = true;
    };
  }, [code]);

  const modele = modeles?.find((m) => m.id === choix) ?? null;
  const plan = useMemo(
    () => (modele && existantes ? planifierApplication({ modele, voyage, titulaires, ...existantes }) : null),
    [modele, existantes, voyage, titulaires],
  );
  const personnelles = modele?.pieces.some((p) => p.par_voyageur) ?? false;
  const nombreVoyageurs = nettoyerTitulaires(titulaires).length;

  const appliquer = async () => {
    if (!modele || occupe) return;
    setOccupe(true);
    const r = await appliquerModele(
      obtenirBaseLocale(),
      modele,
      voyage,
      titulaires,
      s.utilisateur,
      s.droits,
      s.modeFormation,
    );
    setOccupe(false);
    if (!r.ok) {
      setErreur(r.message);
      return;
    }
    await s.recompter();
    surApplique(r.message, r.valeur);
  };

  return (
    <Modale
      nom="Appliquer un modèle"
      testId="modale-appliquer-modele"
      classe="zephal-modale-large zephal-modale-appliquer"
      fermer={() => !occupe && fermer()}
    >
      <h2>
        Appliquer un modèle — <span className="zephal-insecable">{code}</span>
      </h2>
      {!modeles ? (
        <p className="zephal-muted">Chargement…</p>
      ) : (
        <>
          <label className="zephal-field">
            <span className="zephal-label">Modèle de préparation</span>
            <select
              className="zephal-select"
              data-testid="choix-modele"
              value={choix}
              onChange={(e) => setChoix(e.target.value)}
            >
              {modeles.map((m) => (
                <option key={m.id} value={m.id}>
                  {m.nom}
                  {m.est_depart ? ' (modèle de départ)' : ''}
                </option>
              ))}
            </select>
          </label>
          {modele?.est_depart && <p className="zephal-avertissement">{AVERTISSEMENT_MODELE_DEPART}</p>}
          {personnelles && (
            <fieldset className="zephal-field">
              <legend className="zephal-label">Voyageurs (une pièce personnelle chacun : passeport, photos…)</legend>
              <div className="zephal-titulaires-saisie">
                {titulaires.map((t, i) => (
                  <input
                    key={i}
                    className="zephal-input"
                    aria-label={`Voyageur ${i + 1}`}
                    data-testid={`titulaire-${i}`}
                    value={t}
                    maxLength={80}
                    placeholder={`Voyageur ${i + 1}`}
                    onChange={(e) => setTitulaires(titulaires.map((x, j) => (j === i ? e.target.value : x)))}
                  />
                ))}
              </div>
              <div className="zephal-actions">
                <button
                  type="button"
                  className="zephal-btn discret"
                  disabled={titulaires.length >= VOYAGEURS_MAX}
                  onClick={() => setTitulaires([...titulaires, ''])}
                >
                  Ajouter un voyageur
                </button>
                {titulaires.length > 1 && (
                  <button
                    type="button"
                    className="zephal-btn discret"
                    onClick={() => setTitulaires(titulaires.slice(0, -1))}
                  >
                    Retirer le dernier
                  </button>
                )}
              </div>
            </fieldset>
          )}
          {plan && (
            <>
              <p data-testid="resume-application">
                <strong>{resumeACreer(plan.aCreer, nombreVoyageurs)}</strong>
                {resumeDejaPresentes(plan.dejaPresentes)}
              </p>
              {plan.sansDepart && (
                <p className="zephal-avertissement" data-testid="avertissement-sans-depart">
                  {AVERTISSEMENT_SANS_DEPART}
                </p>
              )}
              <div className="zephal-apercu-application">
                <table data-testid="apercu-application">
                  <thead>
                    <tr>
                      <th>Module</th>
                      <th>Élément</th>
                      <th>Titulaire</th>
                      <th>Date</th>
                    </tr>
                  </thead>
                  <tbody>
                    {plan.lignes.map((l, i) => (
                      <tr
                        key={i}
                        className={l.present ? 'present' : ''}
                        title={l.present ? 'Déjà dans le voyage' : undefined}
                      >
                        <td className="module">{l.table === 'dossiers_visa' ? 'Visa' : 'Préparatif'}</td>
                        <td className="element">{l.libelle}</td>
                        <td className="titulaire">
                          {l.table === 'dossiers_visa' ? l.titulaire || 'Tout le voyage' : '—'}
                        </td>
                        <td className="date">{l.date}</td>
                      </tr>
                    ))}
                  </tbody>
                </table>
              </div>
            </>
          )}
        </>
      )}
      {erreur && (
        <p className="zephal-error" role="alert" data-testid="erreur-application">
          {erreur}
        </p>
      )}
      {/* Stays at the foot of the dialog while a long preview scrolls. */}
      <div className="zephal-modale-actions zephal-modale-pied">
        <button type="button" className="zephal-btn" disabled={occupe} onClick={fermer}>
          Annuler
        </button>
        <button
          type="button"
          className="zephal-btn primaire"
          data-testid="confirmer-application"
          disabled={occupe || !plan || plan.aCreer === 0}
          onClick={() => void appliquer()}
        >
          {plan && plan.aCreer === 0 ? 'Rien à ajouter' : `Appliquer (${plan?.aCreer ?? 0})`}
        </button>
      </div>
    </Modale>
  );
}
