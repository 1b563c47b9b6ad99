// Runs in chromium for hachage.mesure.ts: the credential hash (PBKDF2-HMAC-SHA-256,
// 600,000 iterations) by the browser's Web Crypto, and by the library path that
// pages without Web Crypto use (a collaborator's phone), in its worker.
import { hacherSansWebCrypto, hacherWebCrypto, ITERATIONS_SECRET } from '../security/hachage';
import { avecVeille } from './veille';

const DEMANDE = { secret: 'motdepasse-2026', selHex: '00112233445566778899aabbccddeeff', iterations: ITERATIONS_SECRET };

const mesures = {
  webCrypto: () => avecVeille(() => hacherWebCrypto(DEMANDE)),
  bibliotheque: () => avecVeille(() => hacherSansWebCrypto(DEMANDE)),
};

export type MesuresHachage = typeof mesures;
(window as unknown as { __mesures: MesuresHachage }).__mesures = mesures;
document.getElementById('root')!.textContent = 'Mesures prêtes';
