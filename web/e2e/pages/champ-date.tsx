// Mounts one date field as a form would, with its value shown beside it, for the end-to-end test.
// Query parameters: `valeur` (initial value), `requis` ("1"), `externe` (the form's error).
import '../../styles.css';
import { useState } from 'react';
import { createRoot } from 'react-dom/client';
import { ChampDate } from '../../core/dates/ChampDate';

const parametres = new URLSearchParams(location.search);

function Banc() {
  const [valeur, setValeur] = useState(parametres.get('valeur') ?? '');
  const [appels, setAppels] = useState(0);
  return (
    <main style={{ padding: 16, maxWidth: 420 }}>
      <ChampDate
        cle="date_depart"
        libelle="Date de départ"
        infobulle="Date de départ — jour du vol aller"
        valeur={valeur}
        requis={parametres.get('requis') === '1'}
        erreurExterne={parametres.get('externe') ?? undefined}
        pourcentage={33}
        profilLargeur="compact"
        ligne={2}
        colonneTelephone="half"
        onChange={(v) => {
          setValeur(v);
          setAppels((n) => n + 1);
        }}
      />
      <p>
        Valeur : <output data-testid="valeur">{valeur}</output> · appels :{' '}
        <output data-testid="appels">{appels}</output>
      </p>
      <button type="button" data-testid="dehors" style={{ marginTop: 400 }}>
        Ailleurs
      </button>
    </main>
  );
}

createRoot(document.getElementById('root')!).render(<Banc />);
