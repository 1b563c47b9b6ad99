// Root of the front end: runs the start-up sequence, then shows the loading
// text, the owner initialisation wizard, the PIN screen or the full shell.
import { useCallback, useEffect, useLayoutEffect, useState } from 'react';
import { IDENTITE_PRODUIT } from '../core/identite';
import { structureEnUsage, type Structure } from '../core/parametres/structure';
import { AssistantInitialisation } from '../security/AssistantInitialisation';
import {
  choisirSessionDemarrage,
  effacerMarqueurSession,
  ecrireMarqueurSession,
  lireMarqueurSession,
  RAISON_MANUELLE,
  type Compte,
} from '../core/compte';
import { EcranPin } from '../security/EcranPin';
import { demarrerVeille } from '../security/inactivite';
import { initialiserProprietaire } from '../security/initialisation';
import { CATALOGUE_MODULES } from '../core/catalogue';
import { ContexteEquipe } from '../team/ecrans/contexte-equipe';
import { EcranRejoindre } from '../team/ecrans/EcranRejoindre';
import { useEquipeRacine } from '../team/ecrans/useEquipeRacine';
import { compterFiches } from '../core/db/comptages';
import { lireComptes, lireDonneesDemarrage, ouvrirBase } from './donnees';
import { EnteteNue } from './EnteteNue';
import { EcranErreurDemarrage } from './EcranErreurDemarrage';
import { apresDeverrouillage, etatInitial } from './navigation';
import { usePresentation } from './presentation';
import { Shell } from './Shell';
import { stockageSession } from '../core/stockage';

interface Session {
  compte: Compte | null;
  verrouille: boolean;
  raison: string;
}

export function Racine() {
  const [pret, setPret] = useState(false);
  const [baseIllisible, setBaseIllisible] = useState(false);
  const [comptes, setComptes] = useState<Compte[]>([]);
  const [session, setSession] = useState<Session>({ compte: null, verrouille: false, raison: '' });
  const [structure, setStructure] = useState<Structure>(() => structureEnUsage(undefined));
  const [comptages, setComptages] = useState<Record<string, number>>({});
  // Team and LAN: the LAN client's session in a collaborator's browser, LAN sharing on the main device.
  const equipe = useEquipeRacine({
    utilisateur: () => session.compte?.identifiant ?? 'proprietaire',
    structure: () => structure,
    recompter: () => void recompter(),
    rafraichirComptes: () => void rafraichirComptes(),
  });
  const clientLan = equipe.client !== null;
  const compteClient = equipe.etatClient?.compte ?? null;
  const presentation = usePresentation(clientLan ? compteClient?.id : session.compte?.id);
  const [nav, setNav] = useState(() => etatInitial(CATALOGUE_MODULES[0].id));
  const [modeFormation, setModeFormation] = useState(false);

  useEffect(() => {
    let annule = false;
    (async () => {
      // A collaborator's browser keeps no data: its session is restored from the host.
      if (await equipe.demarrerClient()) {
        if (!annule) setPret(true);
        return;
      }
      await ouvrirBase();
      marquer('zephal-base-ouverte');
      const { comptes: tous, structureStockee: stockee, comptages: nombres } = await lireDonneesDemarrage();
      marquer('zephal-donnees-lues');
      const demarrage = choisirSessionDemarrage(tous, lireMarqueurSession(stockageSession()));
      if (annule) return;
      setComptes(tous);
      if (demarrage) setSession(demarrage);
      setStructure(structureEnUsage(stockee));
      setComptages(nombres);
      setPret(true);
      try {
        await equipe.demarrerPrincipal();
      } catch {
        // Sharing stays off; the team screen can start it again.
      }
    })().catch(() => {
      // The accounts could not be read: showing the first-start wizard would create a second owner.
      if (!annule) setBaseIllisible(true);
    });
    return () => {
      annule = true;
    };
    // Runs once: the start-up decides the mode.
  }, []);

  useLayoutEffect(() => {
    if (!pret) return;
    marquer('zephal-rendu-monte');
    requestAnimationFrame(() => marquer('zephal-premier-rendu'));
  }, [pret]);

  const recompter = useCallback(async () => {
    if (equipe.client) return;
    try {
      setComptages(await compterFiches());
    } catch {
      // Counts stay as they were.
    }
  }, [equipe.client]);

  const rafraichirComptes = useCallback(async () => {
    try {
      const tous = await lireComptes();
      setComptes(tous);
      // The open account follows its stored record (a revocation or a new name shows at once).
      setSession((s) => ({ ...s, compte: tous.find((c) => c.id === s.compte?.id) ?? s.compte }));
    } catch {
      // The known accounts stay as they were.
    }
  }, []);

  const verrouiller = useCallback((raison: string) => {
    effacerMarqueurSession(stockageSession());
    setSession((s) => ({ ...s, verrouille: true, raison }));
  }, []);

  const ouvrirSession = useCallback((compte: Compte) => {
    ecrireMarqueurSession(stockageSession(), compte.id);
    setSession({ compte, verrouille: false, raison: '' });
    setNav(apresDeverrouillage);
  }, []);

  // The inactivity and background watch runs only while an account is open and unlocked.
  const sessionOuverte = pret && !clientLan && session.compte !== null && !session.verrouille;
  useEffect(() => {
    if (!sessionOuverte) return;
    return demarrerVeille({ appareil: 'principal', fenetre: window, document, surExpiration: verrouiller });
  }, [sessionOuverte, verrouiller]);

  const initialiser = useCallback(
    async (identifiant: string, pin: string, nouvelle: Structure) => {
      const compte = await initialiserProprietaire(identifiant, pin, nouvelle);
      ecrireMarqueurSession(stockageSession(), compte.id);
      setComptes([compte]);
      setStructure(nouvelle);
      setSession({ compte, verrouille: false, raison: '' });
      await recompter();
    },
    [recompter],
  );

  if (baseIllisible) return <EcranErreurDemarrage reessayer={() => window.location.reload()} />;
  if (!pret) return <p className="zephal-chargement">Chargement de {IDENTITE_PRODUIT.nom}...</p>;
  if (equipe.client && compteClient === null) {
    return (
      <ContexteEquipe.Provider value={equipe.valeur}>
        <EnteteNue />
        <EcranRejoindre client={equipe.client} surConnecte={() => setNav(etatInitial(CATALOGUE_MODULES[0].id))} />
      </ContexteEquipe.Provider>
    );
  }
  if (!clientLan && session.compte === null) {
    return (
      <>
        <EnteteNue />
        <AssistantInitialisation surValider={initialiser} />
      </>
    );
  }
  if (!clientLan && session.verrouille) {
    return (
      <>
        <EnteteNue />
        <EcranPin comptes={comptes} raison={session.raison} surDeverrouille={ouvrirSession} />
      </>
    );
  }
  return (
    <ContexteEquipe.Provider value={equipe.valeur}>
      <Shell
        compte={clientLan ? compteClient : session.compte}
        clientLan={clientLan}
        presentation={presentation}
        nav={nav}
        setNav={setNav}
        modeFormation={modeFormation}
        setModeFormation={setModeFormation}
        structure={clientLan && equipe.etatClient ? equipe.etatClient.structure : structure}
        definirStructure={setStructure}
        comptages={clientLan && equipe.etatClient ? equipe.etatClient.comptages : comptages}
        recompter={recompter}
        rafraichirComptes={rafraichirComptes}
        verrouiller={clientLan ? equipe.deconnecterClient : () => verrouiller(RAISON_MANUELLE)}
      />
    </ContexteEquipe.Provider>
  );
}

/** Performance marks read by the start-up benchmark: database open, reads done, React commit, first frame. */
function marquer(nom: string) {
  try {
    performance.mark(nom);
  } catch {
    // Marks are a measurement aid only.
  }
}
