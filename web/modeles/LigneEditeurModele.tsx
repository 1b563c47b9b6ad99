// One line of the template editor: a kind chosen from a list, a text, the days
// before departure, "par voyageur" and the removal. Visa pieces and preparation
// items share it with their own fields.
const jours = (texte: string) => {
  const n = Number(texte);
  return Number.isInteger(n) ? n : -1;
};

interface Champ<T> {
  valeur: T;
  changer(valeur: T): void;
}

interface ProprietesLigne {
  testId: string;
  genre: Champ<string> & { libelle: string; options: readonly string[] };
  texte: Champ<string> & { libelle: string; indication: string; max: number };
  joursAvantDepart: Champ<number> & { max: number };
  parVoyageur: Champ<boolean>;
  libelleRetirer: string;
  retirer(): void;
}

export function LigneEditeurModele(p: ProprietesLigne) {
  return (
    <div className="zephal-editeur-ligne" data-testid={p.testId}>
      <select
        className="zephal-select"
        aria-label={p.genre.libelle}
        value={p.genre.valeur}
        onChange={(e) => p.genre.changer(e.target.value)}
      >
        {p.genre.options.map((o) => (
          <option key={o}>{o}</option>
        ))}
      </select>
      <input
        className="zephal-input"
        aria-label={p.texte.libelle}
        placeholder={p.texte.indication}
        value={p.texte.valeur}
        maxLength={p.texte.max}
        onChange={(e) => p.texte.changer(e.target.value)}
      />
      <label className="zephal-editeur-jours" title="Jours avant le départ">
        J-
        <input
          className="zephal-input"
          aria-label="Jours avant le départ"
          type="number"
          min={0}
          max={p.joursAvantDepart.max}
          value={p.joursAvantDepart.valeur}
          onChange={(e) => p.joursAvantDepart.changer(jours(e.target.value))}
        />
      </label>
      <label>
        <input
          type="checkbox"
          checked={p.parVoyageur.valeur}
          onChange={(e) => p.parVoyageur.changer(e.target.checked)}
        />{' '}
        par voyageur
      </label>
      <button type="button" className="zephal-btn discret" aria-label={p.libelleRetirer} onClick={p.retirer}>
        Retirer
      </button>
    </div>
  );
}
