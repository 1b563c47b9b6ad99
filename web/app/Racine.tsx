// Root of the front end: runs the start-up sequence, then shows the loading
// text, the owner initialisation wizard, the PIN screen or the full shell.
import { useCallback, useEffect, useEffectEvent, useLayoutEffect, useRef, useState } from 'react';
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
import { compterFichesHorsInterface } from '../core/db/comptages-hors-interface';
import { lireComptes, lireDonneesDemarrage, ouvrirBase } from './donnees';
import { EnteteNue } from './EnteteNue';
import { EcranErreurDemarrage } from './EcranErreurDemarrage';
import { apresDeverrouillage, etatInitial } from './navigation';
import { usePresentation } from './presentation';
import { Shell } from './Shell';
import { stockageSession } from '../core/stockage';
import { hotePresent, invoquerHote } from '../core/hote';
import { obtenirBaseLocale } from '../core/db';
import { lireComptesCopie, reconstruireDepuisCopie } from '../core/copie/reconstruction';
import { EcranRecuperation } from '../security/EcranRecuperation';
import { useCopieDurable } from './useCopieDurable';
import { BandeauCopie } from './BandeauCopie';
import { ModaleRattrapage } from '../data/points/ModaleRattrapage';

/** The durable copy found while this window's database is empty. */
interface Recuperation {
  enregistrements: number;
  derniereModification: string;
  revision: number;
  comptes: Compte[];
}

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
  // Counts run in a worker and may end out of order: only the latest one started is shown.
  const dernierComptage = useRef(0);
  const compterEnOrdre = useCallback(async () => {
    const numero = ++dernierComptage.current;
    try {
      const nombres = await compterFichesHorsInterface();
      if (numero === dernierComptage.current) setComptages(nombres);
    } catch {
      // Counts stay as they were.
    }
  }, []);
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
  const [recuperation, setRecuperation] = useState<Recuperation | null>(null);
  const [modeFormation, setModeFormation] = useState(false);

  // The start-up runs once and decides the mode; it calls the team's latest functions.
  const demarrerClient = useEffectEvent(() => equipe.demarrerClient());
  const demarrerPrincipal = useEffectEvent(() => equipe.demarrerPrincipal());
  useEffect(() => {
    let annule = false;
    (async () => {
      // A collaborator's browser keeps no data: its session is restored from the host.
      if (await demarrerClient()) {
        if (!annule) setPret(true);
        return;
      }
      await ouvrirBase();
      marquer('zephal-base-ouverte');
      const { comptes: tous, structureStockee: stockee } = await lireDonneesDemarrage();
      marquer('zephal-donnees-lues');
      // An empty database beside a copy that holds this computer's data: recovery, never the wizard.
      if (tous.length === 0 && hotePresent()) {
        const copie = await invoquerHote('etat_copie_durable', {});
        if (copie.ok && copie.valeur.disponible && (copie.valeur.comptages.comptes ?? 0) > 0) {
          const comptesCopie = (await lireComptesCopie()) as unknown as Compte[];
          if (annule) return;
          setRecuperation({
            enregistrements: copie.valeur.enregistrements,
            derniereModification: copie.valeur.derniereModification,
            revision: copie.valeur.revision,
            comptes: comptesCopie,
          });
          setPret(true);
          return;
        }
      }
      const demarrage = choisirSessionDemarrage(tous, lireMarqueurSession(stockageSession()));
      if (annule) return;
      setComptes(tous);
      if (demarrage) setSession(demarrage);
      setStructure(structureEnUsage(stockee));
      setPret(true);
      void compterEnOrdre();
      try {
        await demarrerPrincipal();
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
  }, [compterEnOrdre]);

  useLayoutEffect(() => {
    if (!pret) return;
    marquer('zephal-rendu-monte');
    requestAnimationFrame(() => marquer('zephal-premier-rendu'));
  }, [pret]);

  const recompter = useCallback(async () => {
    if (equipe.client) return;
    await compterEnOrdre();
  }, [equipe.client, compterEnOrdre]);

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
    marquer('zephal-session-ouverte');
    ecrireMarqueurSession(stockageSession(), compte.id);
    setSession({ compte, verrouille: false, raison: '' });
    setNav(apresDeverrouillage);
  }, []);

  const recupere = useCallback(
    async (compte: Compte) => {
      const { comptes: tous, structureStockee: stockee } = await lireDonneesDemarrage();
      setComptes(tous);
      setStructure(structureEnUsage(stockee));
      await compterEnOrdre();
      setRecuperation(null);
      ouvrirSession(tous.find((c) => c.id === compte.id) ?? compte);
      // A restore point of what was just rebuilt.
      void invoquerHote('creer_point_restauration', { motif: 'restauration' });
    },
    [ouvrirSession, compterEnOrdre],
  );

  const copieDurable = useCopieDurable(pret && !clientLan && recuperation === null && hotePresent(), () => {
    void recompter();
    void rafraichirComptes();
  });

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
  if (recuperation) {
    return (
      <>
        <EnteteNue />
        <EcranRecuperation
          enregistrements={recuperation.enregistrements}
          derniereModification={recuperation.derniereModification}
          comptes={recuperation.comptes}
          reconstruire={(surProgres) =>
            reconstruireDepuisCopie(obtenirBaseLocale(), recuperation.revision, invoquerHote, surProgres)
          }
          surRecupere={(compte) => void recupere(compte)}
        />
      </>
    );
  }
  if (equipe.client && compteClient === null) {
    return (
      <ContexteEquipe.Provider value={equipe.valeur}>
        <EnteteNue />
        <EcranRejoindre
          client={equipe.client}
          surConnecte={() => {
            setNav(etatInitial(CATALOGUE_MODULES[0].id));
            // The shell opens at its top, not where the join form was scrolled to.
            window.scrollTo(0, 0);
          }}
        />
      </ContexteEquipe.Provider>
    );
  }
  if (!clientLan && session.compte === null) {
    return (
      <>
        <EnteteNue />
        <BandeauCopie messages={copieDurable} />
        <AssistantInitialisation surValider={initialiser} />
      </>
    );
  }
  if (!clientLan && session.verrouille) {
    return (
      <>
        <EnteteNue />
        <BandeauCopie messages={copieDurable} />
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
        bandeau={
          <>
            <BandeauCopie messages={copieDurable} />
            {!clientLan && copieDurable.rattrapage && <ModaleRattrapage {...copieDurable.rattrapage} />}
          </>
        }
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
