// Pieces of the team and LAN parts that the shell shows around every screen:
// the LAN client's banner and the global conflict dialog.
import { ModaleConflitsSync } from '../../data/ModaleConflitsSync';
import { BanniereWifi } from './BanniereWifi';
import { useConflits, useEquipe } from './contexte-equipe';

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
