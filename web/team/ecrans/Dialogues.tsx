// Pieces of the team and LAN parts that the shell shows around every screen:
// the LAN client's banner, the global conflict dialog, and the main device's notices of values a
// collaborator replaced.
import { ModaleConflitsSync } from '../../data/ModaleConflitsSync';
import { BanniereWifi } from './BanniereWifi';
import { AvisRemplacements } from './AvisRemplacements';
import { useConflits, useEquipe, useEtatPartage } from './contexte-equipe';

export function BanniereEquipe() {
  const client = useEquipe()?.client;
  return client ? <BanniereWifi client={client} /> : null;
}

export function DialogueConflits() {
  const equipe = useEquipe();
  const entrees = useConflits(equipe?.conflits);
  if (!equipe || entrees.length === 0) return null;
  return <ModaleConflitsSync file={equipe.conflits} entrees={entrees} resoudre={equipe.resoudre} />;
}

export function AvisEquipe() {
  const partage = useEquipe()?.partage ?? null;
  const etat = useEtatPartage(partage);
  if (!partage || !etat) return null;
  return <AvisRemplacements avis={etat.avis} effacer={() => partage.effacerAvis()} />;
}
