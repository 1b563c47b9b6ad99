// Derives the credential hash away from the interface thread on pages that have
// no Web Crypto (not a secure context). Same parameters as hacherSecret.
import { deriverSansWebCrypto, type DemandeDerivation } from './derivation-sans-webcrypto';

self.onmessage = async (evenement: MessageEvent<DemandeDerivation>) => {
  try {
    self.postMessage(await deriverSansWebCrypto(evenement.data));
  } catch (erreur) {
    self.postMessage({ erreur: erreur instanceof Error ? erreur.message : String(erreur) });
  }
};
