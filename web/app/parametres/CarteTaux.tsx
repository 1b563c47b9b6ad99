// Exchange rates card: the rates offered when an amount is typed in another currency. The parities
// of the CFA francs are shown, never edited; other rates are dated and signed by who set them.
import { useState, type FormEvent } from 'react';
import { useShell } from '../../core/ecran/contexte';
import { dateDuJour } from '../../core/dates/dates';
import { ajouterTaux, contexteMonnaie, DEVISES_PROPOSEES, PARITE_FCFA_EURO, tauxFixe } from '../../core/devises';

export function CarteTaux({ afficherMessage }: { afficherMessage(message: string): void }) {
  const s = useShell();
  const st = s.structure;
  const monnaie = contexteMonnaie(st);
  const [devise, setDevise] = useState('USD');
  const [taux, setTaux] = useState('');
  const [date, setDate] = useState(dateDuJour());
  const [erreur, setErreur] = useState('');
  const fixes = DEVISES_PROPOSEES.filter((c) => c !== monnaie.iso && tauxFixe(c, monnaie.iso) !== null);
  const lignes = monnaie.table
    .filter((e) => e.vers === monnaie.iso)
    .sort((a, b) => (a.devise + b.date).localeCompare(b.devise + a.date));

  const enregistrer = async (evenement: FormEvent) => {
    evenement.preventDefault();
    const r = ajouterTaux(
      monnaie.table,
      { devise, taux, date, par: s.compte?.identifiant ?? 'proprietaire' },
      monnaie.iso,
    );
    if (!r.ok) {
      setErreur(r.erreur);
      return;
    }
    setErreur('');
    setTaux('');
    afficherMessage(
      (await s.enregistrerStructure({ ...st, tauxChange: r.table }, 'Taux de change enregistré.')).message,
    );
  };

  const retirer = async (rang: number) => {
    const cible = lignes[rang];
    const table = monnaie.table.filter((e) => e !== cible);
    afficherMessage((await s.enregistrerStructure({ ...st, tauxChange: table }, 'Taux de change retiré.')).message);
  };

  return (
    <section className="zephal-card zephal-carte-parametres" id="param-taux" data-testid="carte-taux">
      <h3 className="zephal-carte-titre">
        Taux de change vers {monnaie.libelle} ({monnaie.iso})
      </h3>
      <p className="zephal-hint">
        Proposés quand un montant est saisi dans une autre devise ; modifiables ligne par ligne. Une ligne sans taux
        n'est jamais convertie au hasard : elle reste hors des totaux jusqu'à ce que son taux soit saisi.
      </p>
      <div className="zephal-table-defilante" tabIndex={0} role="region" aria-label="Taux de change enregistrés">
        <table className="zephal-table zephal-table-taux">
          <thead>
            <tr>
              <th>Devise</th>
              <th>Taux</th>
              <th>Date</th>
              <th className="zephal-taux-par">Par</th>
              <th aria-label="Actions" />
            </tr>
          </thead>
          <tbody>
            {fixes.map((code) => (
              <tr key={`fixe-${code}`}>
                <td>{code}</td>
                <td>
                  1 {code} = {(tauxFixe(code, monnaie.iso) ?? '').replace('.', ',')} {monnaie.libelle}
                </td>
                <td colSpan={3}>
                  {tauxFixe(code, monnaie.iso) === PARITE_FCFA_EURO ? 'Parité fixe' : 'Parité (1 pour 1)'}
                </td>
              </tr>
            ))}
            {lignes.map((e, rang) => (
              <tr key={`${e.devise}-${e.date}-${rang}`} data-testid={`taux-${e.devise}`}>
                <td>{e.devise}</td>
                <td>
                  1 {e.devise} = {e.taux.replace('.', ',')} {monnaie.libelle}
                </td>
                <td>
                  {e.date}
                  {/* On a phone the author shows under the date: the table then fits without scrolling. */}
                  <span className="zephal-taux-par-telephone">par {e.par}</span>
                </td>
                <td className="zephal-taux-par">{e.par}</td>
                <td>
                  <button
                    type="button"
                    className="zephal-btn discret"
                    aria-label={`Retirer le taux ${e.devise} du ${e.date}`}
                    onClick={() => void retirer(rang)}
                  >
                    Retirer
                  </button>
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      <form className="zephal-grille-parametres" onSubmit={enregistrer} noValidate>
        <label className="zephal-field">
          <span className="zephal-label">Devise (code ISO)</span>
          <input
            className="zephal-input"
            data-testid="taux-devise"
            list="zephal-devises-proposees"
            maxLength={3}
            value={devise}
            onChange={(e) => setDevise(e.target.value.toUpperCase())}
          />
          <datalist id="zephal-devises-proposees">
            {DEVISES_PROPOSEES.filter((c) => c !== monnaie.iso).map((c) => (
              <option key={c} value={c} />
            ))}
          </datalist>
        </label>
        <label className="zephal-field">
          <span className="zephal-label">Taux ({monnaie.libelle} pour 1 unité)</span>
          <input
            className="zephal-input"
            data-testid="taux-valeur"
            inputMode="decimal"
            value={taux}
            onChange={(e) => setTaux(e.target.value)}
          />
        </label>
        <label className="zephal-field">
          <span className="zephal-label">Date du taux</span>
          <input
            className="zephal-input"
            data-testid="taux-date"
            placeholder="JJ/MM/AAAA"
            maxLength={10}
            value={date}
            onChange={(e) => setDate(e.target.value)}
          />
        </label>
        <div className="zephal-actions zephal-pleine-largeur">
          <button type="submit" className="zephal-btn primaire" data-testid="btn-ajouter-taux">
            Enregistrer le taux
          </button>
        </div>
        {erreur && (
          <div className="zephal-error zephal-pleine-largeur" role="alert">
            {erreur}
          </div>
        )}
      </form>
    </section>
  );
}
