// The bridge script of each window, run in node against a fake channel: the
// same invoke contract everywhere, ids unique per page load so that an answer
// meant for a page that was since reloaded resolves nothing, and the host's
// events raised in the page as window events.
// Usage: node --test scripts_pont.test.mjs (SCRIPTS_PONT = the scripts_pont tool).
import { execFileSync } from 'node:child_process';
import assert from 'node:assert/strict';
import { test } from 'node:test';
import vm from 'node:vm';

const scripts = JSON.parse(execFileSync(process.env.SCRIPTS_PONT, { encoding: 'utf8' }));

// A fresh page: a new global object with the given channel, the script run in it.
function page(script, fenetre) {
  const evenements = new EventTarget();
  const contexte = vm.createContext({
    ...fenetre,
    crypto: globalThis.crypto,
    Promise,
    Map,
    Error,
    Object,
    JSON,
    String,
    setTimeout,
    CustomEvent,
    addEventListener: evenements.addEventListener.bind(evenements),
    dispatchEvent: evenements.dispatchEvent.bind(evenements),
  });
  contexte.window = contexte;
  vm.runInContext(script, contexte);
  return contexte;
}

function pageWebView2() {
  const envoyes = [];
  const ecouteurs = [];
  const fenetre = page(scripts.webview2, {
    chrome: {
      webview: {
        postMessage: (m) => envoyes.push(m),
        addEventListener: (nom, f) => nom === 'message' && ecouteurs.push(f),
      },
    },
  });
  const repondre = (data) => ecouteurs.forEach((f) => f({ data }));
  return { fenetre, envoyes, repondre };
}

// Follows a call from the start; `etat()` tells where it stands once every
// pending answer had its turn.
function suivre(promesse) {
  let resultat = ['en attente'];
  promesse.then((v) => (resultat = ['résolue', v]), (e) => (resultat = ['rejetée', e.message]));
  return async () => {
    await new Promise((fin) => setImmediate(fin));
    return resultat;
  };
}
const etat = (promesse) => suivre(promesse)();

test('WebView2 : une réponse tardive de la page précédente ne résout rien', async () => {
  const ancienne = pageWebView2();
  ancienne.fenetre.__ZEPHAL_HOST__.invoke('etat_serveur_wifi');
  const [appelAncien] = ancienne.envoyes;

  const nouvelle = pageWebView2();
  const appel = suivre(nouvelle.fenetre.__ZEPHAL_HOST__.invoke('etat_serveur_wifi', { a: 1 }));
  const [message] = nouvelle.envoyes;
  assert.equal(message.commande, 'etat_serveur_wifi');
  assert.deepEqual({ ...message.arguments }, { a: 1 });
  assert.ok(Number.isSafeInteger(message.id) && message.id > 0);
  assert.notEqual(message.id, appelAncien.id);

  nouvelle.repondre({ id: appelAncien.id, valeur: 'pour la page précédente' });
  assert.deepEqual(await appel(), ['en attente']);
  nouvelle.repondre({ id: message.id, valeur: 42 });
  assert.deepEqual(await appel(), ['résolue', 42]);
});

test('WebView2 : erreur de l’hôte et réponse malformée rejettent avec un texte', async () => {
  const { fenetre, envoyes, repondre } = pageWebView2();
  const a = suivre(fenetre.__ZEPHAL_HOST__.invoke('x'));
  const b = suivre(fenetre.__ZEPHAL_HOST__.invoke('y'));
  repondre({ id: envoyes[0].id, erreur: 'Caractère base64 invalide' });
  repondre({ id: envoyes[1].id });
  assert.deepEqual(await a(), ['rejetée', 'Caractère base64 invalide']);
  assert.deepEqual(await b(), ['rejetée', "Réponse invalide de l'hôte."]);
  assert.notEqual(envoyes[0].id, envoyes[1].id);
});

test('WebKit et navigateur : même contrat, objet de l’hôte figé', async () => {
  const webkit = page(scripts.webkit, {
    webkit: { messageHandlers: { zephal: { postMessage: (m) => (m.commande === 'ok' ? Promise.resolve(m.id > 0) : Promise.reject('Refusé')) } } },
  });
  assert.deepEqual(await etat(webkit.__ZEPHAL_HOST__.invoke('ok')), ['résolue', true]);
  assert.deepEqual(await etat(webkit.__ZEPHAL_HOST__.invoke('non')), ['rejetée', 'Refusé']);

  const corps = [];
  const navigateur = page(scripts.fetch, {
    fetch: async (adresse, options) => {
      // The events' request is held: no event in this test.
      if (adresse.startsWith('/__zephal/evenements')) return new Promise(() => {});
      corps.push(JSON.parse(options.body));
      return { ok: true, json: async () => ({ valeur: 'fait' }) };
    },
  });
  assert.deepEqual(await etat(navigateur.__ZEPHAL_HOST__.invoke('enregistrer', undefined)), ['résolue', 'fait']);
  assert.equal(corps[0].arguments, null);
  assert.ok(Number.isSafeInteger(corps[0].id));

  const hote = navigateur.__ZEPHAL_HOST__;
  assert.throws(() => (navigateur.__ZEPHAL_HOST__ = { invoke: () => 'remplacé' }), TypeError);
  assert.equal(navigateur.__ZEPHAL_HOST__, hote);
  assert.ok(Object.isFrozen(hote));

  // Without its channel, a page gets no host object (a plain browser page).
  for (const script of Object.values(scripts)) assert.equal(page(script, {}).__ZEPHAL_HOST__, undefined);
});

// The names of the `zephal-hote` events a page receives.
function evenementsRecus(fenetre) {
  const recus = [];
  fenetre.addEventListener('zephal-hote', (e) => recus.push(e.detail));
  return recus;
}

test('WebView2 : un message d’événement lève l’événement de la page, sans toucher aux appels', async () => {
  const { fenetre, envoyes, repondre } = pageWebView2();
  const recus = evenementsRecus(fenetre);
  const appel = suivre(fenetre.__ZEPHAL_HOST__.invoke('tirer_mutations_wifi'));
  repondre({ evenement: 'mutations_wifi' });
  assert.deepEqual(recus, ['mutations_wifi']);
  assert.deepEqual(await appel(), ['en attente']);
  repondre({ id: envoyes[0].id, valeur: 'ok' });
  assert.deepEqual(await appel(), ['résolue', 'ok']);
});

test('navigateur : la requête tenue des événements reprend après le numéro reçu', async () => {
  const demandes = [];
  const lots = [
    { numero: 5, noms: [] },
    { numero: 6, noms: ['mutations_wifi'] },
  ];
  const fenetre = page(scripts.fetch, {
    fetch: async (adresse) => {
      demandes.push(adresse);
      const lot = lots.shift();
      return lot ? { ok: true, json: async () => lot } : new Promise(() => {});
    },
  });
  const recus = evenementsRecus(fenetre);
  for (let i = 0; i < 10 && demandes.length < 3; i++) await new Promise((fin) => setImmediate(fin));
  assert.deepEqual(demandes, ['/__zephal/evenements', '/__zephal/evenements?apres=5', '/__zephal/evenements?apres=6']);
  assert.deepEqual(recus, ['mutations_wifi']);
});
