import type { DefinitionDocument } from './types';

/** Every document of the catalogue is an A4 page with a signature block. */
export function documentA4(id: string, nom: string): DefinitionDocument {
  return { id, nom, format: 'A4', signable: true };
}
