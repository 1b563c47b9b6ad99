// A passphrase field of the backup dialogs: typing clears the dialog's error.
interface ProprietesChampPhrase {
  libelle: string;
  testId: string;
  valeur: string;
  occupe: boolean;
  placeholder?: string;
  onChange: (valeur: string) => void;
}

export function ChampPhraseSecrete({ libelle, testId, valeur, occupe, placeholder, onChange }: ProprietesChampPhrase) {
  return (
    <label className="zephal-field">
      <span className="zephal-label">{libelle}</span>
      <input
        className="zephal-input"
        type="password"
        autoComplete="off"
        placeholder={placeholder}
        data-testid={testId}
        value={valeur}
        disabled={occupe}
        onChange={(e) => onChange(e.target.value)}
      />
    </label>
  );
}
