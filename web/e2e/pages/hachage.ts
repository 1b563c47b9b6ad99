// The credential hash's paths in the real browser, for hachage.e2e.ts: Web
// Crypto where the page has it, the worker of pages without it (our WebAssembly
// module, or the library it falls back to), and the choice hacherSecret makes.
import {
  hacherDansWorker,
  hacherSecret,
  hacherWebCrypto,
  type DemandeHachage,
  type MoteurHachage,
} from '../../security/hachage';

const essai = {
  securise: () => window.isSecureContext && typeof crypto.subtle !== 'undefined',
  webCrypto: (demande: DemandeHachage) => hacherWebCrypto(demande),
  worker: (demande: DemandeHachage, moteur?: MoteurHachage) => hacherDansWorker(demande, moteur),
  hacherSecret: ({ secret, selHex, iterations }: DemandeHachage) => hacherSecret(secret, selHex, iterations),
};

export type EssaiHachage = typeof essai;
(window as unknown as { __essai: EssaiHachage }).__essai = essai;
document.getElementById('root')!.textContent = 'Hachage prêt';
