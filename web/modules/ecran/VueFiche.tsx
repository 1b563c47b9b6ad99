// The read-only record view.
import { texteSur } from '../../core/catalogue/typage';
import type { Fiche } from '../../core/db';
import { Icone } from '../../core/Icone';
import { texteChampMontant } from '../../core/devises/affichage';
import { lignesSousMontant } from '../../core/devises/change';
import { SelecteurOrientation } from '../../documents/SelecteurOrientation';
import type { DocumentsModule } from '../../documents/useDocumentsModule';
import { estChampMontant } from '../../documents/valeurs-document';
import { presentationChamp } from '../formulaire';
import type { DefinitionChamp, DefinitionModule } from '../../core/catalogue/types';
import { champStatut, classeBadgeStatut } from '../liste';
import { texteBrut } from './Cellule';
import type { ReactNode } from 'react';

/** Shown values longer than this take the full width on phones. */
const LONGUEUR_MAX_DEMI = 26;

function texteAffiche(champ: DefinitionChamp, fiche: Fiche, devise: string): string {
  const valeur = fiche[champ.cle];
  if (estChampMontant(champ)) {
    const sous = champ.type === 'montant' ? lignesSousMontant(fiche, champ.cle, devise) : [];
    return [texteChampMontant(champ, fiche, devise), ...sous.map((l) => `(${l})`)].join(' ');
  }
  return valeur === undefined || valeur === null ? '—' : texteSur(valeur);
}

interface ProprietesVueFiche {
  module: DefinitionModule;
  fiche: Fiche;
  devise: string;
  modeTelephone: boolean;
  peutEcrire: boolean;
  peutSupprimer: boolean;
  documents: DocumentsModule;
  modifier(): void;
  supprimer(): void;
  /** Shown under the actions: what another feature adds to this kind of record. */
  complement?: ReactNode;
}

export function VueFiche({ module, fiche, devise, modeTelephone, documents, complement, ...p }: ProprietesVueFiche) {
  const reference = texteBrut(fiche[module.colonnes[0]]) || fiche.id.slice(0, 8);
  const statut = champStatut(module);
  const valeurStatut = statut ? texteBrut(fiche[statut.cle]) : '';
  return (
    <article className="zephal-card zephal-vue-fiche" data-testid={`fiche-${module.id}`}>
      <header className="zephal-vue-fiche-entete">
        <div>
          <h3 className="zephal-vue-fiche-titre">
            Fiche {module.objetCentral} — {reference}
          </h3>
          <p className="zephal-muted zephal-sous-titre">Version {texteBrut(fiche.version_enregistrement)}</p>
        </div>
        {valeurStatut !== '' && <span className={classeBadgeStatut(valeurStatut)}>{valeurStatut}</span>}
      </header>
      <dl className="zephal-vue-fiche-grille">
        {module.champs.map((champ) => {
          const valeur = fiche[champ.cle];
          const texte = texteAffiche(champ, fiche, devise);
          const large = champ.type === 'textarea' || texte.length > LONGUEUR_MAX_DEMI;
          return (
            <div key={champ.cle} className={`zephal-vue-fiche-item${large ? ' large' : ''}`} data-cle={champ.cle}>
              <dt>{presentationChamp(champ, devise).label}</dt>
              <dd>
                {champ.type === 'statut' && texteBrut(valeur) !== '' ? (
                  <span className={classeBadgeStatut(valeur)}>{texte}</span>
                ) : (
                  texte
                )}
              </dd>
            </div>
          );
        })}
      </dl>
      <div className="zephal-actions zephal-non-imprimable">
        {p.peutSupprimer && (
          <button
            type="button"
            className="zephal-btn destructif"
            data-testid={`supprimer-fiche-${module.id}`}
            onClick={p.supprimer}
          >
            <Icone nom="corbeille" />
            Supprimer
          </button>
        )}
        {p.peutEcrire && (
          <button type="button" className="zephal-btn" data-testid={`modifier-fiche-${module.id}`} onClick={p.modifier}>
            <Icone nom="modifier" />
            Modifier
          </button>
        )}
        <button
          type="button"
          className="zephal-btn"
          data-testid={`whatsapp-${module.id}`}
          onClick={() => documents.partagerWhatsApp(fiche)}
        >
          <Icone nom="whatsapp" />
          WhatsApp
        </button>
        <SelecteurOrientation
          prefixe="orientation-fiche"
          type="fiche"
          compact
          valeur={documents.orientationFiche}
          surChoix={documents.changerOrientationFiche}
        />
        <button
          type="button"
          className="zephal-btn"
          data-testid={`apercu-fiche-${module.id}`}
          onClick={() => documents.ouvrirApercuFiche(fiche)}
        >
          <Icone nom="oeil" />
          Aperçu
        </button>
        <button
          type="button"
          className="zephal-btn"
          data-testid={`imprimer-${module.id}`}
          onClick={() => void documents.imprimerFiche(fiche)}
        >
          <Icone nom="imprimer" />
          Imprimer
        </button>
        <button
          type="button"
          className="zephal-btn primaire"
          data-testid={`pdf-${module.id}`}
          onClick={() => (modeTelephone ? documents.ouvrirApercuFiche(fiche) : void documents.exporterFichePdf(fiche))}
        >
          <Icone nom="pdf" />
          {modeTelephone ? 'PDF interne' : 'Exporter PDF'}
        </button>
      </div>
      {complement}
    </article>
  );
}
