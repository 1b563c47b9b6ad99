// Runs in chromium for hachage.mesure.ts: the credential hash (PBKDF2-HMAC-SHA-256,
// 600,000 iterations) by the browser's Web Crypto, and by the paths of pages
// without Web Crypto (a collaborator's phone), each in its worker: our
// WebAssembly module, and the @noble/hashes library it falls back to.
import { hacherDansWorker, hacherWebCrypto, ITERATIONS_SECRET } from '../security/hachage';
import { avecVeille } from './veille';

const DEMANDE = {
  secret: 'motdepasse-2026',
  selHex: '00112233445566778899aabbccddeeff',
  iterations: ITERATIONS_SECRET,
};

const mesures = {
  webCrypto: () => avecVeille(async () => ({ hash: await hacherWebCrypto(DEMANDE), moteur: 'web-crypto' })),
  webAssembly: () => avecVeille(() => hacherDansWorker(DEMANDE)),
  bibliotheque: () => avecVeille(() => hacherDansWorker(DEMANDE, 'bibliotheque')),
};

export type MesuresHachage = typeof mesures;
(window as unknown as { __mesures: MesuresHachage }).__mesures = mesures;
document.getElementById('root')!.textContent = 'Mesures prêtes';
