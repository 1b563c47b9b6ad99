// Layout of the form grid: each field's row share and row (from 768 px) and its
// phone column (below 640 px).
import {
  DISPOSITION_PAR_DEFAUT_CREATION_RAPIDE,
  DISPOSITION_PAR_DEFAUT_FORMULAIRE,
  disposerChamps,
} from '../disposition';
import type { DefinitionChamp } from '../../core/catalogue/types';
import { colonnesTelephone, type ColonneTelephone } from './colonnes-telephone';

export interface PlaceChamp {
  pourcentage: number;
  profil: string;
  ligne: number;
  colonneTelephone: ColonneTelephone;
}

export type GenreGrille = 'formulaire' | 'creation_rapide';

/** The place of every field of a grid, keyed by field key. */
export function grilleChamps(
  champs: readonly DefinitionChamp[],
  devise: string,
  genre: GenreGrille = 'formulaire',
): Record<string, PlaceChamp> {
  const disposition = disposerChamps(champs);
  const telephone = colonnesTelephone(champs, devise);
  const defaut = genre === 'formulaire' ? DISPOSITION_PAR_DEFAUT_FORMULAIRE : DISPOSITION_PAR_DEFAUT_CREATION_RAPIDE;
  const places: Record<string, PlaceChamp> = {};
  for (const champ of champs) {
    const entree = disposition[champ.cle];
    places[champ.cle] = {
      pourcentage: entree?.pourcentage ?? defaut.pourcentage,
      profil: entree?.profil ?? defaut.profil,
      ligne: entree?.ligneIndex ?? defaut.ligneIndex,
      colonneTelephone: telephone[champ.cle] ?? 'full',
    };
  }
  return places;
}

/** Width class of the grid for a viewport width: pairs, full width, or row shares. */
export type ModeGrille = 'paires' | 'pleine_largeur' | 'rangees';

export function modeGrille(largeurFenetre: number): ModeGrille {
  if (largeurFenetre < 640) return 'paires';
  if (largeurFenetre < 768) return 'pleine_largeur';
  return 'rangees';
}
