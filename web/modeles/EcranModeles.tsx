// The "Modèles de préparation" screen: the starter templates and the organisation's own, with their
// pieces and items. The owner and managers copy, edit, delete, import and export them; other roles
// read them. Loaded on first visit only.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useShell } from '../core/ecran/contexte';
import { obtenirBaseLocale } from '../core/db';
import { Icone } from '../core/Icone';
import { base64DepuisTexte } from '../core/services/base64';
import { enregistrerFichier } from '../core/services/livraison';
import { Modale } from '../core/ui/Modale';
import { lireFichierModeles, nomFichierModeles, texteFichierModeles } from './fichier-modeles';
import { AVERTISSEMENT_MODELE_DEPART, type ModelePreparation } from './modele';
import { importerModeles, lireTousLesModeles, peutGererModeles, supprimerModele } from './modeles-base';
import { ModaleEditeurModele } from './ModaleEditeurModele';

const MIME_JSON = 'application/json';

const modeleVide = (): ModelePreparation => ({
  id: '',
  nom: '',
  description: '',
  pieces: [],
  preparatifs: [],
  version_enregistrement: 0,
  modifie_le: '',
});

/** "— J-45" in one piece: a line never ends on "J-" nor on the dash. */
const JoursAvant = ({ jours }: { jours: number }) => <span className="zephal-insecable">{`— J-${jours}`}</span>;

function CarteModele({
  m,
  gerer,
  modifier,
  supprimer,
  exporter,
}: {
  m: ModelePreparation;
  gerer: boolean;
  modifier(): void;
  supprimer(): void;
  exporter(): void;
}) {
  return (
    <article className="zephal-card zephal-modele-carte" data-testid={`modele-${m.id}`}>
      <h3>{m.nom}</h3>
      {m.est_depart && <span className="zephal-badge orange">Modèle de départ</span>}
      <p className="zephal-muted">{m.description}</p>
      <p>
        <strong>{m.pieces.length}</strong> pièce(s) visa · <strong>{m.preparatifs.length}</strong> préparatif(s)
      </p>
      <ul>
        {m.pieces.map((p) => (
          <li key={p.type_piece}>
            {p.type_piece}
            {p.par_voyageur ? ' (par voyageur)' : ''} <JoursAvant jours={p.jours_avant_depart} />
          </li>
        ))}
        {m.preparatifs.map((p) => (
          <li key={`${p.categorie_prep}:${p.designation}`}>
            {p.designation} <JoursAvant jours={p.jours_avant_depart} />
          </li>
        ))}
      </ul>
      {gerer && (
        <div className="zephal-actions">
          <button type="button" className="zephal-btn" data-testid={`modifier-modele-${m.id}`} onClick={modifier}>
            <Icone nom="modifier" />
            {m.est_depart ? 'Copier pour adapter' : 'Modifier'}
          </button>
          {!m.est_depart && (
            <>
              <button type="button" className="zephal-btn" onClick={exporter}>
                Exporter
              </button>
              <button
                type="button"
                className="zephal-btn destructif"
                data-testid={`supprimer-modele-${m.id}`}
                onClick={supprimer}
              >
                <Icone nom="corbeille" />
                Supprimer
              </button>
            </>
          )}
        </div>
      )}
    </article>
  );
}

export function EcranModeles() {
  const s = useShell();
  const gerer = peutGererModeles(s.droits) && !s.clientLan;
  const [modeles, setModeles] = useState<ModelePreparation[] | null>(null);
  const [edition, setEdition] = useState<ModelePreparation | null>(null);
  const [suppression, setSuppression] = useState<ModelePreparation | null>(null);
  const [message, setMessage] = useState('');
  const fichier = useRef<HTMLInputElement>(null);

  const lire = useCallback(() => {
    lireTousLesModeles(obtenirBaseLocale())
      .then(setModeles)
      .catch(() => setMessage('Lecture des modèles impossible.'));
  }, []);
  useEffect(lire, [lire]);

  const propres = modeles?.filter((m) => !m.est_depart) ?? [];
  const exporter = async (liste: ModelePreparation[]) => {
    const r = await enregistrerFichier(
      nomFichierModeles(Date.now()),
      MIME_JSON,
      base64DepuisTexte(texteFichierModeles(liste)),
      false,
    );
    setMessage(r.message);
  };
  const importer = async (f: File | undefined) => {
    if (!f) return;
    const lu = lireFichierModeles(await f.text());
    if (!lu.ok) {
      setMessage(lu.erreur);
      return;
    }
    const r = await importerModeles(obtenirBaseLocale(), lu.valeur, s.droits, s.utilisateur);
    setMessage(r.message);
    lire();
  };

  return (
    <section className="zephal-ecran zephal-ecran-modeles" data-testid="ecran-modeles">
      <div className="zephal-ecran-entete">
        <div>
          <h2 className="zephal-ecran-titre">Modèles de préparation</h2>
          <p className="zephal-muted zephal-sous-titre">
            Pièces visa et préparatifs à reprendre d’un voyage à l’autre, avec « Appliquer un modèle » sur un voyage.
          </p>
        </div>
      </div>
      <p className="zephal-avertissement">Modèles de départ : {AVERTISSEMENT_MODELE_DEPART}</p>
      {gerer ? (
        <div className="zephal-actions">
          <button
            type="button"
            className="zephal-btn primaire"
            data-testid="nouveau-modele"
            onClick={() => setEdition(modeleVide())}
          >
            Nouveau modèle
          </button>
          <button
            type="button"
            className="zephal-btn"
            data-testid="importer-modeles"
            onClick={() => fichier.current?.click()}
          >
            Importer des modèles (.json)
          </button>
          <button
            type="button"
            className="zephal-btn"
            data-testid="exporter-modeles"
            disabled={propres.length === 0}
            onClick={() => void exporter(propres)}
          >
            Exporter mes modèles
          </button>
          <input
            ref={fichier}
            type="file"
            accept=".json,application/json"
            hidden
            data-testid="fichier-modeles"
            onChange={(e) => {
              void importer(e.target.files?.[0]);
              e.target.value = '';
            }}
          />
        </div>
      ) : (
        <p className="zephal-muted" data-testid="modeles-lecture-seule">
          Consultation seule : seuls le propriétaire et les gestionnaires modifient les modèles.
        </p>
      )}
      {message !== '' && (
        <div className="zephal-info" role="status" data-testid="message-modeles">
          <span>{message}</span>
          <button type="button" className="zephal-btn discret" onClick={() => setMessage('')}>
            Fermer
          </button>
        </div>
      )}
      {!modeles ? (
        <p className="zephal-chargement">Chargement…</p>
      ) : (
        <div className="zephal-modeles-liste">
          {modeles.map((m) => (
            <CarteModele
              key={m.id}
              m={m}
              gerer={gerer}
              modifier={() =>
                setEdition(m.est_depart ? { ...m, id: '', nom: `${m.nom} (copie)`, est_depart: undefined } : m)
              }
              supprimer={() => setSuppression(m)}
              exporter={() => void exporter([m])}
            />
          ))}
        </div>
      )}
      {edition && (
        <ModaleEditeurModele
          modele={edition}
          fermer={(texte) => {
            setEdition(null);
            if (texte) {
              setMessage(texte);
              lire();
            }
          }}
        />
      )}
      {suppression && (
        <Modale nom="Supprimer le modèle" fermer={() => setSuppression(null)}>
          <h2>Supprimer le modèle</h2>
          <p>
            Supprimer <strong>{suppression.nom}</strong> ? Les fiches déjà créées dans les voyages restent.
          </p>
          <div className="zephal-modale-actions">
            <button type="button" className="zephal-btn" data-focus-initial onClick={() => setSuppression(null)}>
              Annuler
            </button>
            <button
              type="button"
              className="zephal-btn destructif"
              data-testid="confirmer-suppression-modele"
              onClick={async () => {
                const r = await supprimerModele(obtenirBaseLocale(), suppression.id, s.droits, s.utilisateur);
                setSuppression(null);
                setMessage(r.message);
                lire();
              }}
            >
              Supprimer
            </button>
          </div>
        </Modale>
      )}
    </section>
  );
}
