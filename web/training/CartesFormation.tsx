// Cards of the training screen: one per module, and the diploma card once all
// modules are passed.
import { Icone } from '../core/Icone';
import type { NomIcone } from '../core/icones';
import type { DefinitionModule } from '../core/catalogue/types';
import { IDENTITE_EDITEUR } from './editeur';
import { estReussi, SEUIL_REUSSITE, type SuiviModule } from './notation';

interface ProprietesCarteModule {
  module: DefinitionModule;
  suivi: SuiviModule | undefined;
  fichesEntrainement: number;
  entrainer(): void;
  evaluer(): void;
  ouvrirCertificat(): void;
}

function badge(note: number | undefined): { texte: string; classe: string } {
  if (estReussi(note)) return { texte: 'Réussi', classe: 'reussi' };
  return note === undefined ? { texte: 'À commencer', classe: 'a-faire' } : { texte: 'À reprendre', classe: 'a-faire' };
}

export function CarteModuleFormation(p: ProprietesCarteModule) {
  const { module } = p;
  const note = p.suivi?.note;
  const etat = badge(note);
  return (
    <section className="zephal-card zephal-carte-formation" data-testid={`carte-formation-${module.id}`}>
      <div className="zephal-carte-formation-tete">
        <h3>
          <Icone nom={module.icone as NomIcone} /> {module.nom}
        </h3>
        <span className={`zephal-badge-formation ${etat.classe}`} data-testid={`badge-formation-${module.id}`}>
          {etat.texte}
        </span>
      </div>
      <p className="zephal-carte-formation-detail">
        Exercice guidé sur « {module.objetCentral} » · Fiches d'entraînement créées : {p.fichesEntrainement} · Note :{' '}
        {note === undefined ? 'À évaluer' : `${note}/20`}
      </p>
      <div className="zephal-actions">
        <button type="button" className="zephal-btn" data-testid={`entrainer-${module.id}`} onClick={p.entrainer}>
          S'entraîner en mode formation
        </button>
        <button type="button" className="zephal-btn primaire" data-testid={`evaluer-${module.id}`} onClick={p.evaluer}>
          Passer l'évaluation (/20)
        </button>
        {estReussi(note) && (
          <button
            type="button"
            className="zephal-btn"
            data-testid={`certificat-${module.id}`}
            onClick={p.ouvrirCertificat}
          >
            Certificat officiel
          </button>
        )}
      </div>
    </section>
  );
}

export function CarteDiplome({ ouvrir }: { ouvrir(): void }) {
  const nom = IDENTITE_EDITEUR.nom;
  return (
    <section className="zephal-card zephal-carte-diplome" data-testid="carte-diplome">
      <h3>Diplôme officiel {nom} de fin de formation acquis</h3>
      <p>Tous les 5 modules ont atteint le seuil de {SEUIL_REUSSITE}/20.</p>
      <button type="button" className="zephal-btn primaire" data-testid="ouvrir-diplome" onClick={ouvrir}>
        Ouvrir le diplôme officiel {nom}
      </button>
    </section>
  );
}
