import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type CSSProperties,
  type ChangeEvent,
  type FocusEvent,
  type MouseEvent,
  type TouchEvent,
} from 'react';
import { Icone } from '../Icone';
import { CalendrierPopover } from './CalendrierPopover';
import { EVENEMENT_FERMER_CALENDRIER, moisAfficheInitial, type MoisAffiche } from './calendrier';
import {
  ANNEE_MAX,
  ANNEE_MIN,
  dateDuJour,
  isoVersDateFr,
  LONGUEUR_DATE,
  masquerDate,
  MESSAGES_DATE,
  positionApresMasque,
  segmentAuCurseur,
  validerDatePartielle,
  validerDateStricte,
} from './dates';

/** Two touch ends closer than this select the segment under the caret, like a double click. */
const DELAI_DOUBLE_TOUCHER_MS = 320;
const MOTIF_ISO = /^\d{4}-\d{2}-\d{2}/;

export interface ProprietesChampDate {
  /** Field key: input id and test-id suffix. */
  cle: string;
  /** Label shown above the input (the field's short label), also used in the calendar's names. */
  libelle: string;
  /** Tooltip of the label. */
  infobulle?: string;
  /** "JJ/MM/AAAA", or the text being typed. */
  valeur: string;
  requis?: boolean;
  /** The form's last save check for this field, shown when the field has no error of its own. */
  erreurExterne?: string;
  /** Share of the form row, in percent. */
  pourcentage?: number;
  profilLargeur?: string;
  ligne?: number;
  colonneTelephone?: 'half' | 'full';
  onChange: (valeur: string) => void;
}

function erreurDe(resultat: { valide: boolean; erreur?: string }): string {
  return resultat.valide ? '' : (resultat.erreur ?? '');
}

function selectionnerSegment(champ: HTMLInputElement) {
  const [debut, fin] = segmentAuCurseur(champ.selectionStart ?? 0);
  const longueur = champ.value.length;
  champ.setSelectionRange(Math.min(debut, longueur), Math.min(fin, longueur));
}

export function ChampDate({
  cle,
  libelle,
  infobulle,
  valeur,
  requis = false,
  erreurExterne,
  pourcentage = 25,
  profilLargeur = 'modere',
  ligne = 0,
  colonneTelephone = 'full',
  onChange,
}: ProprietesChampDate) {
  const [erreur, setErreur] = useState('');
  const [ouvert, setOuvert] = useState(false);
  const [affiche, setAffiche] = useState<MoisAffiche>(() => moisAfficheInitial(valeur));

  const conteneur = useRef<HTMLDivElement>(null);
  const saisie = useRef<HTMLInputElement>(null);
  const bouton = useRef<HTMLButtonElement>(null);
  const systeme = useRef<HTMLInputElement>(null);
  const curseurVoulu = useRef<number | null>(null);
  const dernierToucher = useRef(0);

  const fermer = useCallback(() => setOuvert(false), []);

  // Keep the caret after the same digits once the mask has inserted or removed slashes.
  useLayoutEffect(() => {
    const position = curseurVoulu.current;
    curseurVoulu.current = null;
    const champ = saisie.current;
    if (position !== null && champ && document.activeElement === champ) {
      champ.setSelectionRange(position, position);
    }
  });

  useEffect(() => {
    if (!ouvert) return;
    const surToucheEchap = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      e.preventDefault();
      e.stopImmediatePropagation();
      setOuvert(false);
      bouton.current?.focus();
    };
    const surPressionDehors = (e: Event) => {
      if (conteneur.current && e.target instanceof Node && !conteneur.current.contains(e.target)) {
        setOuvert(false);
      }
    };
    window.addEventListener(EVENEMENT_FERMER_CALENDRIER, fermer);
    document.addEventListener('keydown', surToucheEchap, true);
    document.addEventListener('mousedown', surPressionDehors, true);
    document.addEventListener('touchstart', surPressionDehors, true);
    return () => {
      window.removeEventListener(EVENEMENT_FERMER_CALENDRIER, fermer);
      document.removeEventListener('keydown', surToucheEchap, true);
      document.removeEventListener('mousedown', surPressionDehors, true);
      document.removeEventListener('touchstart', surPressionDehors, true);
    };
  }, [ouvert, fermer]);

  const isoValide = validerDateStricte(valeur).iso;

  // A finished pick: from a day of the calendar, "Aujourd'hui" or the system picker.
  const choisir = (date: string) => {
    setErreur(erreurDe(validerDateStricte(date)));
    onChange(date);
    const iso = validerDateStricte(date).iso;
    if (systeme.current) systeme.current.value = iso ?? '';
    setOuvert(false);
    saisie.current?.focus();
  };

  const surSaisie = (e: ChangeEvent<HTMLInputElement>) => {
    const brut = e.target.value;
    const masque = masquerDate(brut);
    const chiffresAvant = brut.slice(0, e.target.selectionStart ?? brut.length).replace(/\D/g, '').length;
    // A pasted ISO date is rewritten as a whole: the caret goes to its end.
    curseurVoulu.current = MOTIF_ISO.test(brut.trim()) ? masque.length : positionApresMasque(masque, chiffresAvant);
    setErreur(erreurDe(validerDatePartielle(masque, requis)));
    onChange(masque);
  };

  const surSortie = (e: FocusEvent<HTMLInputElement>) => {
    const texte = e.target.value;
    if (texte.trim() === '') setErreur(requis ? MESSAGES_DATE.obligatoire : '');
    else setErreur(erreurDe(validerDateStricte(texte)));
  };

  // The second press of a double click would select a "word"; keep the caret where the first put it.
  const surPression = (e: MouseEvent<HTMLInputElement>) => {
    if (e.detail >= 2 && document.activeElement === e.currentTarget) e.preventDefault();
  };

  const surToucherFin = (e: TouchEvent<HTMLInputElement>) => {
    const maintenant = e.timeStamp || performance.now();
    if (dernierToucher.current > 0 && maintenant - dernierToucher.current < DELAI_DOUBLE_TOUCHER_MS) {
      dernierToucher.current = 0;
      // No synthetic click: it would move the caret and undo the selection.
      e.preventDefault();
      selectionnerSegment(e.currentTarget);
      return;
    }
    dernierToucher.current = maintenant;
  };

  const basculerCalendrier = () => {
    if (systeme.current) systeme.current.value = isoValide ?? '';
    setAffiche(moisAfficheInitial(valeur));
    setOuvert((etait) => !etait);
  };

  const surSysteme = (e: ChangeEvent<HTMLInputElement>) => {
    if (e.target.value !== '') choisir(isoVersDateFr(e.target.value));
  };

  const ouvrirSysteme = () => {
    const champ = systeme.current;
    if (!champ) return;
    try {
      if (typeof champ.showPicker === 'function') {
        champ.showPicker();
        return;
      }
    } catch {
      // Some platforms refuse the picker call; a click opens the picker there.
    }
    champ.click();
  };

  const erreurAffichee = erreur || erreurExterne || '';
  const idErreur = `erreur-date-${cle}`;
  const style = { '--zephal-ratio': `${pourcentage}%` } as CSSProperties;

  return (
    <div
      ref={conteneur}
      className="zephal-field court"
      style={style}
      data-ratio-pct={pourcentage}
      data-profil-largeur={profilLargeur}
      data-ligne-form={ligne}
      data-mob-col={colonneTelephone}
    >
      <label className="zephal-label" htmlFor={cle} title={infobulle}>
        {libelle}
        {requis ? ' *' : ''}
      </label>
      <div className="zephal-date">
        <input
          ref={saisie}
          id={cle}
          name={cle}
          className="zephal-input"
          type="text"
          data-testid={`champ-${cle}`}
          data-date-fr="1"
          inputMode="numeric"
          maxLength={LONGUEUR_DATE}
          autoComplete="off"
          placeholder="JJ/MM/AAAA"
          aria-invalid={erreurAffichee !== ''}
          aria-describedby={erreurAffichee ? idErreur : undefined}
          value={valeur}
          onChange={surSaisie}
          onBlur={surSortie}
          onMouseDown={surPression}
          onDoubleClick={(e) => selectionnerSegment(e.currentTarget)}
          onTouchEnd={surToucherFin}
        />
        <button
          ref={bouton}
          type="button"
          className="zephal-btn zephal-date-bouton"
          data-testid={`calendrier-${cle}`}
          title="Choisir dans le calendrier (sélection directe année / décennie)"
          aria-label={`Ouvrir le calendrier pour ${libelle}`}
          aria-haspopup="dialog"
          aria-expanded={ouvert}
          onClick={basculerCalendrier}
        >
          <Icone nom="calendrier" taille={18} />
        </button>
        <input
          ref={systeme}
          type="date"
          className="zephal-date-systeme"
          data-testid={`datepicker-${cle}`}
          tabIndex={-1}
          aria-hidden="true"
          min={`${ANNEE_MIN}-01-01`}
          max={`${ANNEE_MAX}-12-31`}
          defaultValue={isoValide ?? ''}
          onChange={surSysteme}
        />
        {ouvert && (
          <CalendrierPopover
            cle={cle}
            libelle={libelle}
            affiche={affiche}
            isoActif={isoValide}
            changerAffiche={setAffiche}
            choisirJour={choisir}
            choisirAujourdhui={() => choisir(dateDuJour())}
            ouvrirSysteme={ouvrirSysteme}
            fermer={() => {
              setOuvert(false);
              bouton.current?.focus();
            }}
          />
        )}
      </div>
      <div className="zephal-error" id={idErreur} data-testid={idErreur} aria-live="polite">
        {erreurAffichee}
      </div>
    </div>
  );
}
