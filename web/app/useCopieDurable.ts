// Keeps the host's durable copy level once the first screen is drawn: decides
// between resend, catch-up and plain sending, then follows every change. Says in
// one sentence when the copy was damaged or cannot be written. When both this
// window and the copy moved on, nothing is taken in before the user has seen the
// comparison and confirmed; sending waits meanwhile.
import { useEffect, useEffectEvent, useRef, useState } from 'react';
import { obtenirBaseLocale } from '../core/db';
import { invoquerHote } from '../core/hote';
import { EmetteurCopie, deciderDemarrage, lireCopieLocale, reprendreCopie, revisionWeb } from '../core/copie/emetteur';
import {
  appliquerRattrapage,
  confirmationNecessaire,
  preparerRattrapage,
  signatureEcrasees,
  type PlanRattrapage,
} from '../core/copie/rattrapage';
import { messageCopieEndommagee, messageCopieIndisponible } from '../core/copie/textes';

export interface MessagesCopie {
  /** Persistent while the copy cannot be written. */
  avertissement: string;
  /** Told once (a damaged copy renamed aside and rebuilt). */
  information: string;
  fermerInformation(): void;
  /** The other window's changes, waiting for the user's choice. */
  rattrapage: {
    plan: PlanRattrapage;
    /** Takes a safety point, then the changes; an error text, or null once done. */
    confirmer(): Promise<string | null>;
    plusTard(): void;
  } | null;
}

const RAISON_EN_SUSPENS =
  "les modifications faites dans l'autre fenêtre n'ont pas encore été reprises ; l'application vous le proposera au prochain démarrage";
const MESSAGE_PLAN_CHANGE =
  'Les modifications de cette fenêtre ont changé entre-temps : vérifiez la comparaison mise à jour, puis confirmez.';

export function useCopieDurable(actif: boolean, apresRattrapage: () => void): MessagesCopie {
  const [avertissement, setAvertissement] = useState('');
  const [information, setInformation] = useState('');
  // Read when the catch-up ends, with the caller's latest function: the copy is checked once per start.
  const surRattrapage = useEffectEvent(apresRattrapage);
  const [plan, setPlan] = useState<PlanRattrapage | null>(null);
  const emetteurCourant = useRef<EmetteurCopie | null>(null);

  useEffect(() => {
    if (!actif) return;
    const base = obtenirBaseLocale();
    let arreter: (() => void) | undefined;
    let annule = false;
    // The other window's changes: taken in at once when nothing here is replaced, else shown first.
    const rattraper = async (revisionCopie: number) => {
      const prepare = await preparerRattrapage(base, revisionCopie);
      if (confirmationNecessaire(prepare)) {
        if (!annule) setPlan(prepare);
        return false;
      }
      await appliquerRattrapage(base, prepare);
      surRattrapage();
      return true;
    };
    const emetteur = new EmetteurCopie(
      base,
      (etat) => setAvertissement(etat.etat === 'indisponible' ? messageCopieIndisponible(etat.raison) : ''),
      invoquerHote,
      rattraper,
    );
    emetteurCourant.current = emetteur;
    (async () => {
      const etat = await invoquerHote('etat_copie_durable', {});
      if (!etat.ok || annule) return;
      if (etat.valeur.disponible) {
        const locale = await lireCopieLocale(base);
        const decision = deciderDemarrage(
          { vide: false, origine: locale.origine, revisionAccusee: locale.revision, revision: await revisionWeb(base) },
          etat.valeur,
        );
        if (etat.valeur.fichierEndommage) setInformation(messageCopieEndommagee(etat.valeur.fichierEndommage));
        try {
          if (decision === 'reprendre') await reprendreCopie(base);
          if (decision === 'rattraper' && !(await rattraper(etat.valeur.revision))) emetteur.suspendre();
        } catch (e) {
          emetteur.indisponible(e instanceof Error ? e.message : String(e));
        }
      } else {
        emetteur.indisponible(etat.valeur.raison);
      }
      if (annule) return;
      arreter = emetteur.demarrer();
      await emetteur.signaler();
      // One restore point a day the application is used.
      await invoquerHote('creer_point_restauration', { motif: 'quotidien' });
    })();
    return () => {
      annule = true;
      arreter?.();
    };
  }, [actif]);

  const confirmer = async (vu: PlanRattrapage): Promise<string | null> => {
    const base = obtenirBaseLocale();
    // Read again: a change made meanwhile (a collaborator's, pulled) must not be replaced unseen.
    const relu = await preparerRattrapage(base, vu.revisionCopie);
    if (signatureEcrasees(relu) !== signatureEcrasees(vu)) {
      setPlan(relu);
      return MESSAGE_PLAN_CHANGE;
    }
    const point = await invoquerHote('creer_point_restauration', { motif: 'securite' });
    if (!point.ok)
      return `Le point de restauration de sécurité n'a pas pu être pris (${point.erreur.replace(/\.$/, '')}) : rien n'a été remplacé.`;
    await appliquerRattrapage(base, relu);
    setPlan(null);
    apresRattrapage();
    void emetteurCourant.current?.reprendre();
    return null;
  };

  return {
    avertissement,
    information,
    fermerInformation: () => setInformation(''),
    rattrapage: plan && {
      plan,
      confirmer: () => confirmer(plan),
      plusTard: () => {
        setPlan(null);
        setAvertissement(messageCopieIndisponible(RAISON_EN_SUSPENS));
      },
    },
  };
}
