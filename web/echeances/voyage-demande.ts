// The trip a trip card asked the Échéances screen to open on ("+N autres"), taken once by the screen.
let demande: string | null = null;

export function demanderVoyage(code: string | undefined): void {
  demande = code ?? null;
}

export function prendreVoyageDemande(): string | null {
  const code = demande;
  demande = null;
  return code;
}
