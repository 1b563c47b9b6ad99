// The document tools of the module list: CSV import and export, list
// orientation, alignment mode, A4 preview and blank form.
import { Icone } from '../core/Icone';
import type { DefinitionModule, ValeursFiche } from '../core/catalogue/types';
import { SelecteurOrientation } from './SelecteurOrientation';
import { INFOBULLE_BOUTON_ALIGNEMENT, type useAlignementTableau } from './useAlignementTableau';
import type { DocumentsModule } from './useDocumentsModule';

interface ProprietesOutils {
  module: DefinitionModule;
  /** The records the list shows, in its order. */
  visibles: readonly ValeursFiche[];
  peutEcrire: boolean;
  documents: DocumentsModule;
  alignement: ReturnType<typeof useAlignementTableau>;
}

export function OutilsDocuments({ module, visibles, peutEcrire, documents, alignement }: ProprietesOutils) {
  const id = (nom: string) => `${nom}-${module.id}`;
  const vide = visibles.length === 0;
  return (
    <>
      {peutEcrire && (
        <button
          type="button"
          className="zephal-btn"
          data-testid={id('csv-import')}
          onClick={documents.choisirFichierCsv}
        >
          <Icone nom="importer" />
          Importer CSV
        </button>
      )}
      <button
        type="button"
        className="zephal-btn"
        data-testid={id('csv-export')}
        disabled={vide}
        onClick={() => void documents.exporterCsv(visibles)}
      >
        <Icone nom="csv" />
        CSV
      </button>
      <SelecteurOrientation
        prefixe="orientation-liste"
        type="liste"
        compact
        valeur={documents.orientationListe}
        surChoix={documents.changerOrientationListe}
      />
      <button
        type="button"
        className={alignement.etat.actif ? 'zephal-btn actif' : 'zephal-btn'}
        data-testid={id('alignement-cellules')}
        aria-pressed={alignement.etat.actif}
        title={INFOBULLE_BOUTON_ALIGNEMENT}
        onClick={() =>
          alignement.basculer(vide ? null : { id: String(visibles[0].id ?? ''), cleChamp: module.colonnes[0] })
        }
      >
        {alignement.libelleBouton}
      </button>
      <button
        type="button"
        className="zephal-btn"
        data-testid={id('apercu')}
        disabled={vide}
        onClick={() => documents.ouvrirApercuListe(visibles)}
      >
        <Icone nom="oeil" />
        Aperçu
      </button>
      <button
        type="button"
        className="zephal-btn"
        data-testid={id('fiche-vierge')}
        onClick={() => void documents.ficheVierge()}
      >
        <Icone nom="document" />
        Fiche vierge
      </button>
    </>
  );
}
