// The "Appliquer un modèle" button of a trip (record view and dashboard card), its dialog, and the
// line that reports the result with "Annuler" for a short while. Offered only to roles that write,
// on the main device (a LAN client writes record by record through the host).
import { useEffect, useState } from 'react';
import { useShell } from '../core/ecran/contexte';
import { obtenirBaseLocale, type Fiche } from '../core/db';
import { Icone } from '../core/Icone';
import { ModaleAppliquerModele } from './ModaleAppliquerModele';
import { annulerApplication, type Application } from './modeles-base';

/** How long "Annuler" stays offered after an application. */
export const DELAI_ANNULATION_APPLICATION_MS = 30_000;

interface Proprietes {
  /** The trip, or its id to read when the button is pressed (dashboard cards hold no record). */
  voyage?: Fiche;
  voyageId?: string;
  code: string;
}

export function BoutonAppliquerModele({ voyage, voyageId, code }: Proprietes) {
  const s = useShell();
  const [ouvert, setOuvert] = useState<Fiche | null>(null);
  const [message, setMessage] = useState('');
  const [application, setApplication] = useState<Application | null>(null);

  useEffect(() => {
    if (!application) return;
    const minuterie = setTimeout(() => setApplication(null), DELAI_ANNULATION_APPLICATION_MS);
    return () => clearTimeout(minuterie);
  }, [application]);

  if (!s.droits.peutEcrire || s.clientLan) return null;

  const ouvrir = async () => {
    const fiche =
      voyage ?? (voyageId ? await obtenirBaseLocale().tableModule('voyages_projets').get(voyageId) : undefined);
    if (fiche) setOuvert(fiche);
    else setMessage('Voyage introuvable.');
  };

  const annuler = async () => {
    if (!application) return;
    const r = await annulerApplication(obtenirBaseLocale(), application, s.utilisateur);
    setApplication(null);
    setMessage(r.message);
    await s.recompter();
  };

  return (
    <div className="zephal-application-modele">
      <button
        type="button"
        className="zephal-btn"
        data-testid={`appliquer-modele-${code}`}
        onClick={() => void ouvrir()}
      >
        <Icone nom="inventaire" />
        Appliquer un modèle
      </button>
      {message !== '' && (
        <div className="zephal-info" role="status" data-testid={`message-application-${code}`}>
          <span>{message}</span>
          {application && (
            <button
              type="button"
              className="zephal-btn"
              data-testid={`annuler-application-${code}`}
              onClick={() => void annuler()}
            >
              Annuler
            </button>
          )}
          <button type="button" className="zephal-btn discret" onClick={() => (setMessage(''), setApplication(null))}>
            Fermer
          </button>
        </div>
      )}
      {ouvert && (
        <ModaleAppliquerModele
          voyage={ouvert}
          fermer={() => setOuvert(null)}
          surApplique={(texte, a) => {
            setOuvert(null);
            setMessage(texte);
            setApplication(a && a.ids.dossiers_visa.length + a.ids.sante_bagages.length > 0 ? a : null);
          }}
        />
      )}
    </div>
  );
}
