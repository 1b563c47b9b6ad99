// Entry of an amount that may be given in another currency: the number, its currency, and for a
// foreign currency the rate to the organisation's (offered from the parity or the rate table,
// overridable) with the conversion shown as it will be counted.
import { useState } from 'react';
import { dateDuJour } from '../../core/dates/dates';
import {
  cleDateTaux,
  cleDevise,
  cleDeviseRecue,
  cleOrigine,
  cleRecu,
  cleTaux,
  lireChange,
  convertirMontant,
  DEVISES_PROPOSEES,
  formaterMontantDevise,
  libelleDevise,
  lireDecimal,
  normaliserCodeDevise,
  tauxPropose,
  texteConversion,
  type ContexteMonnaie,
} from '../../core/devises';
import { texteSur } from '../../core/catalogue/typage';
import type { ValeursFiche } from '../../core/catalogue/types';
import { ChampNombre } from './ChampNombre';

const AUTRE = 'autre';

interface ProprietesChampMontant {
  cle: string;
  valeurs: ValeursFiche;
  monnaie: ContexteMonnaie;
  attributs: Record<string, unknown>;
  placeholder?: string;
  /** An exchange line: what was received in return is entered too, and the effective rate shown. */
  echange?: boolean;
  surChangement(cle: string, valeur: unknown): void;
}

export function ChampMontant({
  cle,
  valeurs,
  monnaie,
  attributs,
  placeholder,
  echange,
  surChangement,
}: ProprietesChampMontant) {
  const devise = normaliserCodeDevise(valeurs[cleDevise(cle)]);
  const enDevise = devise !== null && devise !== monnaie.iso ? devise : null;
  const [autreOuvert, setAutreOuvert] = useState(false);
  const [codeTape, setCodeTape] = useState('');
  const proposees = DEVISES_PROPOSEES.filter((c) => c !== monnaie.iso);
  const valeurListe = autreOuvert ? AUTRE : (enDevise ?? '');

  const choisirDevise = (code: string | null) => {
    setAutreOuvert(false);
    if (code === null || code === monnaie.iso) {
      // Back to the organisation's currency: the converted value stays as the amount.
      for (const annexe of [cleDevise(cle), cleOrigine(cle), cleTaux(cle), cleDateTaux(cle)])
        surChangement(annexe, undefined);
      return;
    }
    const propose = tauxPropose(code, monnaie.iso, monnaie.table, dateDuJour());
    surChangement(cleDevise(cle), code);
    surChangement(cleTaux(cle), propose?.taux ?? '');
    surChangement(cleDateTaux(cle), propose?.date ?? '');
  };

  const texteOrigine = texteSur(valeurs[cleOrigine(cle)]);
  const texteTaux = texteSur(valeurs[cleTaux(cle)]).replace('.', ',');
  const converti = enDevise ? convertirMontant(texteOrigine, texteTaux) : null;

  return (
    <div className="zephal-champ-montant">
      <div className="zephal-champ-montant-ligne">
        {enDevise ? (
          <input
            {...attributs}
            type="text"
            inputMode="decimal"
            autoComplete="off"
            className="zephal-input"
            placeholder={placeholder}
            value={texteOrigine}
            onChange={(e) => surChangement(cleOrigine(cle), e.target.value.replace(/[^\d,.\s\u00A0\u202F]/g, ''))}
          />
        ) : (
          <ChampNombre
            {...attributs}
            type="montant"
            placeholder={placeholder}
            valeur={valeurs[cle]}
            surChangement={(v) => surChangement(cle, v)}
          />
        )}
        <select
          className="zephal-select zephal-select-devise"
          data-testid={`devise-${cle}`}
          aria-label="Devise du montant"
          value={valeurListe}
          onChange={(e) => {
            if (e.target.value === AUTRE) setAutreOuvert(true);
            else choisirDevise(e.target.value || null);
          }}
        >
          <option value="">{monnaie.libelle}</option>
          {proposees.map((code) => (
            <option key={code} value={code} title={libelleDevise(code)}>
              {code}
            </option>
          ))}
          {enDevise && !proposees.includes(enDevise as (typeof proposees)[number]) && (
            <option value={enDevise}>{enDevise}</option>
          )}
          <option value={AUTRE}>Autre…</option>
        </select>
      </div>
      {autreOuvert && (
        <div className="zephal-champ-montant-ligne">
          <input
            className="zephal-input"
            data-testid={`code-devise-${cle}`}
            aria-label="Code ISO 4217 de la devise"
            placeholder="Code ISO (ex. MAD)"
            maxLength={3}
            value={codeTape}
            onChange={(e) => setCodeTape(e.target.value.toUpperCase())}
          />
          <button
            type="button"
            className="zephal-btn"
            data-testid={`valider-code-devise-${cle}`}
            disabled={normaliserCodeDevise(codeTape) === null}
            onClick={() => choisirDevise(normaliserCodeDevise(codeTape))}
          >
            OK
          </button>
        </div>
      )}
      {autreOuvert && codeTape.length === 3 && normaliserCodeDevise(codeTape) === null && (
        <div className="zephal-error">Code de devise inconnu : {codeTape}.</div>
      )}
      {enDevise && (
        <div className="zephal-taux-ligne">
          <label>
            1 {enDevise} ={' '}
            <input
              className="zephal-input zephal-input-taux"
              data-testid={`taux-${cle}`}
              aria-label={`Taux : ${monnaie.libelle} pour 1 ${enDevise}`}
              inputMode="decimal"
              autoComplete="off"
              value={texteTaux}
              onChange={(e) => {
                surChangement(cleTaux(cle), e.target.value.replace(/[^\d,.]/g, '').replace(',', '.'));
                surChangement(cleDateTaux(cle), dateDuJour());
              }}
            />{' '}
            {monnaie.libelle}
          </label>
          {texteSur(valeurs[cleDateTaux(cle)]) && (
            <span className="zephal-taux-date"> au {texteSur(valeurs[cleDateTaux(cle)])}</span>
          )}
        </div>
      )}
      {enDevise && (
        <div
          className={converti === null ? 'zephal-conversion manquante' : 'zephal-conversion'}
          data-testid={`conversion-${cle}`}
          role="status"
        >
          {lireDecimal(texteOrigine) === null
            ? `Montant en ${enDevise}`
            : converti === null
              ? `${formaterMontantDevise(texteOrigine, enDevise)} : taux manquant, ligne exclue des totaux`
              : texteConversion(texteOrigine, enDevise, converti, monnaie.libelle)}
        </div>
      )}
      {echange && <BlocChange cle={cle} valeurs={valeurs} monnaie={monnaie} surChangement={surChangement} />}
    </div>
  );
}

function BlocChange({
  cle,
  valeurs,
  monnaie,
  surChangement,
}: Pick<ProprietesChampMontant, 'cle' | 'valeurs' | 'monnaie' | 'surChangement'>) {
  const change = lireChange(valeurs, cle, monnaie.libelle);
  return (
    <div className="zephal-change">
      <div className="zephal-taux-ligne">Reçu en échange :</div>
      <div className="zephal-champ-montant-ligne">
        <input
          className="zephal-input"
          data-testid={`recu-${cle}`}
          aria-label="Montant reçu en échange"
          placeholder="Reçu en échange"
          inputMode="decimal"
          autoComplete="off"
          value={texteSur(valeurs[cleRecu(cle)])}
          onChange={(e) => surChangement(cleRecu(cle), e.target.value.replace(/[^\d,.\s\u00A0\u202F]/g, ''))}
        />
        <select
          className="zephal-select zephal-select-devise"
          data-testid={`devise-recue-${cle}`}
          aria-label="Devise reçue"
          value={normaliserCodeDevise(valeurs[cleDeviseRecue(cle)]) ?? ''}
          onChange={(e) => surChangement(cleDeviseRecue(cle), e.target.value)}
        >
          {/* Short enough to show whole beside the amount; the label names it in full. */}
          <option value="">Devise</option>
          {DEVISES_PROPOSEES.map((code) => (
            <option key={code} value={code}>
              {code}
            </option>
          ))}
        </select>
      </div>
      {change?.tauxEffectif && (
        <div className="zephal-conversion" data-testid={`taux-effectif-${cle}`}>
          Taux effectif : {change.tauxEffectif}
        </div>
      )}
    </div>
  );
}
