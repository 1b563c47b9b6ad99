// Identity card: every keystroke changes the settings in use; the button stores them.
import type { FormEvent } from 'react';
import { useShell } from '../../core/ecran/contexte';
import { ListePays } from '../../core/parametres/ListePays';
import { changerPays, type Structure } from '../../core/parametres/structure';

export function CarteIdentite({ afficherMessage }: { afficherMessage(message: string): void }) {
  const s = useShell();
  const st = s.structure;
  const changer = (champ: keyof Structure, valeur: string) => s.definirStructure({ ...st, [champ]: valeur });

  const enregistrer = async (evenement: FormEvent) => {
    evenement.preventDefault();
    afficherMessage((await s.enregistrerStructure(st)).message);
  };

  return (
    <form className="zephal-card zephal-carte-parametres" id="param-identite" onSubmit={enregistrer}>
      <h3 className="zephal-carte-titre">Identité de votre entreprise et documents A4</h3>
      <div className="zephal-grille-parametres">
        <label className="zephal-field zephal-pleine-largeur">
          <span className="zephal-label">Entreprise *</span>
          <input
            id="st-org"
            className="zephal-input"
            data-testid="param-nom-org"
            value={st.nomOrganisme}
            onChange={(e) => changer('nomOrganisme', e.target.value)}
          />
        </label>
        {/* The country's full name needs the whole row on phones. */}
        <label className="zephal-field zephal-champ-pays">
          <span className="zephal-label">Pays & devise</span>
          <ListePays
            id="st-pays"
            testId="param-pays"
            code={st.paysCode}
            surChoix={(code) => s.definirStructure(changerPays(st, code))}
          />
        </label>
        <label className="zephal-field">
          <span className="zephal-label">Ville signature</span>
          <input
            id="st-ville"
            className="zephal-input"
            value={st.villeSignature}
            onChange={(e) => changer('villeSignature', e.target.value)}
          />
        </label>
        <label className="zephal-field">
          <span className="zephal-label">Fonction</span>
          <input
            id="st-fct"
            className="zephal-input"
            value={st.signataireFonction}
            onChange={(e) => changer('signataireFonction', e.target.value)}
          />
        </label>
        <label className="zephal-field">
          <span className="zephal-label">Signataire</span>
          <input
            id="st-nom"
            className="zephal-input"
            value={st.signataireNom}
            onChange={(e) => changer('signataireNom', e.target.value)}
          />
        </label>
        <label className="zephal-field">
          <span className="zephal-label">Numéro WhatsApp par défaut</span>
          <input
            id="st-whatsapp"
            className="zephal-input"
            type="tel"
            inputMode="tel"
            data-testid="param-whatsapp-defaut"
            placeholder="Aucun : choisir le contact dans WhatsApp"
            value={st.numeroWhatsAppDefaut ?? ''}
            onChange={(e) => changer('numeroWhatsAppDefaut', e.target.value)}
          />
        </label>
        <label className="zephal-field zephal-pleine-largeur">
          <span className="zephal-label">Mentions en-tête A4</span>
          <textarea
            id="st-mentions"
            className="zephal-input zephal-textarea"
            data-testid="param-mentions"
            rows={2}
            value={st.mentionsDroite}
            onChange={(e) => changer('mentionsDroite', e.target.value)}
          />
        </label>
      </div>
      <div className="zephal-actions">
        <button type="submit" className="zephal-btn primaire" data-testid="btn-sauver-structure">
          Enregistrer l'identité
        </button>
      </div>
    </form>
  );
}
