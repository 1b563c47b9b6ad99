// The field that ties a record of modules 2 to 5 to its trip.
import type { DefinitionChamp } from './types';

export const CHAMP_CODE_VOYAGE: Readonly<DefinitionChamp> = Object.freeze({
  cle: 'code_voyage',
  libelle: 'Code voyage',
  type: 'reference',
  reference: 'voyages_projets',
  obligatoire: true,
  court: true,
});
