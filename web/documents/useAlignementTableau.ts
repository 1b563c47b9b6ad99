// The module list's table layout and alignment mode: loaded when a module is
// opened, every change written through at once.
import { useCallback, useEffect, useState } from 'react';
import {
  ETAT_ALIGNEMENT_INITIAL,
  appliquerAction,
  basculerModeAlignement,
  cibleEntete,
  choisirCible,
  type ActionAlignement,
  type EtatAlignement,
  type Portee,
} from './alignement-cible';
import {
  LIGNE_ENTETE,
  PADDING_CSS,
  cleCellule,
  chargerDisposition,
  enregistrerDisposition,
  libelleBoutonAlignement,
  reinitialiserDisposition,
  resoudreStyle,
  type DispositionTableau,
} from './disposition-tableau';

/** What every cell of the list table carries: its resolved style inline and as attributes. */
export function attributsCellule(
  disposition: DispositionTableau,
  idFiche: string,
  cleChamp: string,
  typeChamp: string,
) {
  const style = resoudreStyle(disposition, idFiche, cleChamp, typeChamp);
  return {
    style: { textAlign: style.h, verticalAlign: style.v, padding: PADDING_CSS[style.pad] },
    'data-cell-key': cleCellule(idFiche, cleChamp),
    'data-align-h': style.h,
    'data-align-v': style.v,
    'data-align-pad': style.pad,
  } as const;
}

export const INFOBULLE_ENTETE = 'Cliquer pour trier (double-clic pour aligner)';
export const INFOBULLE_ENTETE_ALIGNEMENT = 'Cliquer pour aligner cette colonne';
export const INFOBULLE_BOUTON_ALIGNEMENT =
  "Ajuster l'alignement horizontal, vertical et les marges de chaque cellule du tableau";

export function useAlignementTableau(moduleId: string) {
  const [disposition, setDisposition] = useState<DispositionTableau>(() => chargerDisposition(moduleId));
  const [etat, setEtat] = useState<EtatAlignement>(ETAT_ALIGNEMENT_INITIAL);

  useEffect(() => {
    setDisposition(chargerDisposition(moduleId));
    setEtat(ETAT_ALIGNEMENT_INITIAL);
  }, [moduleId]);

  /** The "Alignement" button; `premiereFiche` is the first visible row and its first column. */
  const basculer = useCallback(
    (premiereFiche: { id: string; cleChamp: string } | null) =>
      setEtat((e) => basculerModeAlignement(e, premiereFiche)),
    [],
  );

  /** A single click on a header: sorts outside alignment mode, selects the column in it. */
  const clicEntete = useCallback(
    (cleChamp: string, trier: () => void) => {
      if (etat.actif) setEtat(choisirCible(cibleEntete(cleChamp)));
      else trier();
    },
    [etat.actif],
  );
  const doubleClicEntete = useCallback((cleChamp: string) => setEtat(choisirCible(cibleEntete(cleChamp))), []);

  /** A click on a body cell selects it in alignment mode; a double click at any time. */
  const clicCellule = useCallback(
    (idFiche: string, cleChamp: string, rang: number, double = false) => {
      if (double || etat.actif) setEtat(choisirCible({ idFiche, cleChamp, rang }));
    },
    [etat.actif],
  );

  const changerPortee = useCallback((portee: Portee) => setEtat((e) => ({ ...e, portee })), []);

  const appliquer = useCallback(
    (action: ActionAlignement) => {
      const nouvelle =
        action.membre === 'reinitialiser'
          ? reinitialiserDisposition(moduleId)
          : enregistrerDisposition(moduleId, appliquerAction(disposition, etat.cible, etat.portee, action));
      setDisposition(nouvelle);
    },
    [disposition, etat.cible, etat.portee, moduleId],
  );

  const estCible = (idFiche: string, cleChamp: string) =>
    etat.actif && etat.cible?.idFiche === idFiche && etat.cible.cleChamp === cleChamp;

  return {
    disposition,
    etat,
    libelleBouton: libelleBoutonAlignement(disposition),
    basculer,
    clicEntete,
    doubleClicEntete,
    clicCellule,
    changerPortee,
    appliquer,
    estCible,
    infobulleEntete: etat.actif ? INFOBULLE_ENTETE_ALIGNEMENT : INFOBULLE_ENTETE,
    attributsEntete: (cleChamp: string, typeChamp: string) => ({
      ...attributsCellule(disposition, LIGNE_ENTETE, cleChamp, typeChamp),
      'data-col-key': cleChamp,
    }),
    attributsCellule: (idFiche: string, cleChamp: string, typeChamp: string) =>
      attributsCellule(disposition, idFiche, cleChamp, typeChamp),
  };
}
