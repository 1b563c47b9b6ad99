// Tools of the module list: CSV files, orientation, alignment, preview and
// blank form. On phones they sit in a drawer.
import { OutilsDocuments } from '../../documents/OutilsDocuments';
import type { useAlignementTableau } from '../../documents/useAlignementTableau';
import type { DocumentsModule } from '../../documents/useDocumentsModule';
import type { DefinitionModule, ValeursFiche } from '../../core/catalogue/types';

interface ProprietesOutils {
  module: DefinitionModule;
  modeTelephone: boolean;
  peutEcrire: boolean;
  /** The records the list shows, in its order. */
  visibles: readonly ValeursFiche[];
  documents: DocumentsModule;
  alignement: ReturnType<typeof useAlignementTableau>;
  ouverts: boolean;
  basculer(): void;
}

export function OutilsModule(p: ProprietesOutils) {
  if (!p.modeTelephone) {
    return (
      <div className="zephal-outils-module">
        <OutilsDocuments
          module={p.module}
          visibles={p.visibles}
          peutEcrire={p.peutEcrire}
          documents={p.documents}
          alignement={p.alignement}
        />
      </div>
    );
  }
  return (
    <div className="zephal-outils-telephone">
      <button
        type="button"
        className="zephal-btn"
        data-testid="btn-outils-mobile"
        aria-expanded={p.ouverts}
        onClick={p.basculer}
      >
        Outils {p.ouverts ? '▴' : '▾'}
      </button>
      {p.ouverts && (
        <div className="zephal-tiroir-outils" onClick={p.basculer}>
          <OutilsDocuments
            module={p.module}
            visibles={p.visibles}
            peutEcrire={p.peutEcrire}
            documents={p.documents}
            alignement={p.alignement}
          />
        </div>
      )}
    </div>
  );
}
