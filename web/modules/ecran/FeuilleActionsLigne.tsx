// The action sheet of one row of the phone list.
import type { Fiche } from '../../core/db';
import { Icone } from '../../core/Icone';
import type { DocumentsModule } from '../../documents/useDocumentsModule';
import type { DefinitionModule } from '../../core/catalogue/types';
import { libelleFiche } from '../liste';
import { Modale } from '../../core/ui/Modale';

interface ProprietesFeuille {
  module: DefinitionModule;
  fiche: Fiche;
  peutEcrire: boolean;
  peutSupprimer: boolean;
  documents: DocumentsModule;
  fermer(): void;
  ouvrir(): void;
  modifier(): void;
  supprimer(libelle: string): void;
}

export function FeuilleActionsLigne({ module, fiche, documents, ...p }: ProprietesFeuille) {
  const libelle = libelleFiche(module, fiche);
  return (
    <Modale
      nom={`Actions — ${libelle}`}
      testId={`menu-actions-ligne-${module.id}`}
      fermer={p.fermer}
      classe="zephal-feuille-actions"
    >
      <div className="zephal-feuille-barre">
        <button type="button" className="zephal-btn discret" data-testid="btn-retour-actions-ligne" onClick={p.fermer}>
          <Icone nom="retour" />
          Retour
        </button>
        <strong className="zephal-feuille-titre">{libelle}</strong>
        <button type="button" className="zephal-btn discret" data-testid="btn-fermer-actions-ligne" onClick={p.fermer}>
          Fermer
        </button>
      </div>
      <div className="zephal-feuille-liste">
        <button type="button" className="zephal-btn" data-testid={`action-ouvrir-${module.id}`} onClick={p.ouvrir}>
          <Icone nom="oeil" />
          Ouvrir la fiche détaillée
        </button>
        {p.peutEcrire && (
          <button type="button" className="zephal-btn" data-testid={`modifier-ligne-${module.id}`} onClick={p.modifier}>
            <Icone nom="modifier" />
            Modifier l'enregistrement
          </button>
        )}
        <button
          type="button"
          className="zephal-btn"
          data-testid={`action-pdf-ligne-${module.id}`}
          onClick={() => {
            p.fermer();
            documents.ouvrirApercuFiche(fiche);
          }}
        >
          <Icone nom="pdf" />
          Consulter / PDF A4 interne
        </button>
        <button
          type="button"
          className="zephal-btn"
          data-testid={`action-imprimer-ligne-${module.id}`}
          onClick={() => {
            p.fermer();
            void documents.imprimerFiche(fiche);
          }}
        >
          <Icone nom="imprimer" />
          Imprimer A4
        </button>
        {p.peutSupprimer && (
          <button type="button" className="zephal-btn destructif" onClick={() => p.supprimer(libelle)}>
            <Icone nom="corbeille" />
            Supprimer
          </button>
        )}
      </div>
    </Modale>
  );
}
