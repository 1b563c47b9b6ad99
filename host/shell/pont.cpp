/*
 * Builds the page-side bridge script and reads and writes the messages it trades with the host.
 * script_pont concatenates a shared opening, one transport body chosen by TransportPont, and a
 * shared ending, so the transport's code runs inside the closure that defines signaler and is
 * returned as the transport function. Calls come back through lire_appel, or appel_depuis_json
 * when already parsed, while host events leave as a WebView2 message (message_evenement) or an
 * injected script (script_evenement). Results are serialised with texte_json.
 */
#include "shell/pont.h"

namespace zephal::shell {

namespace {

// Each transport is the body of a function that returns (appel) => promise of
// the value, or null when its channel is missing from this page.
constexpr std::string_view kTransportWebKit = R"JS(
    const handlers = window.webkit && window.webkit.messageHandlers;
    const pont = handlers && handlers.zephal;
    return pont ? (appel) => pont.postMessage(appel) : null;)JS";

// Answers arrive as separate messages, so each pending call's resolve and reject are kept by id; a
// message whose id is unknown, such as one meant for an earlier load, is ignored. An object with a
// text "evenement" is an event, not an answer. If postMessage throws, the entry is removed so it
// cannot leak.
constexpr std::string_view kTransportWebView2 = R"JS(
    const canal = window.chrome && window.chrome.webview;
    if (!canal) return null;
    const enAttente = new Map();
    canal.addEventListener('message', (evenement) => {
      const m = evenement.data;
      if (m && typeof m === 'object' && typeof m.evenement === 'string') return signaler(m.evenement);
      if (!m || typeof m !== 'object' || !enAttente.has(m.id)) return;
      const { resolve, reject } = enAttente.get(m.id);
      enAttente.delete(m.id);
      if (Object.prototype.hasOwnProperty.call(m, 'valeur')) resolve(m.valeur);
      else reject(new Error(typeof m.erreur === 'string' ? m.erreur : "Réponse invalide de l'hôte."));
    });
    return (appel) =>
      new Promise((resolve, reject) => {
        enAttente.set(appel.id, { resolve, reject });
        try {
          canal.postMessage(appel);
        } catch (e) {
          enAttente.delete(appel.id);
          throw e;
        }
      });)JS";

// Events are pulled in a loop: the first request has no "apres", each later one sends the last
// batch's numero, and any failure waits 2000 ms before retrying. A call that cannot reach the host
// or read its JSON becomes a French message asking to relaunch; a reply without "valeur" is
// rejected with the host's "erreur" text when present.
constexpr std::string_view kTransportFetch = R"JS(
    const envoyer = window.fetch && window.fetch.bind(window);
    if (!envoyer) return null;
    // The host's events: a request held until the next one, then the next request.
    (async () => {
      let apres = '';
      for (;;) {
        try {
          const reponse = await envoyer('/__zephal/evenements' + apres, { credentials: 'same-origin', cache: 'no-store' });
          if (!reponse.ok) throw new Error(String(reponse.status));
          const lot = await reponse.json();
          apres = '?apres=' + lot.numero;
          for (const nom of lot.noms) signaler(nom);
        } catch (e) {
          await new Promise((fin) => setTimeout(fin, 2000));
        }
      }
    })();
    return async (appel) => {
      let reponse;
      let document;
      try {
        reponse = await envoyer('/__zephal/invoke', {
          method: 'POST',
          headers: { 'Content-Type': 'application/json' },
          body: JSON.stringify(appel),
          credentials: 'same-origin',
          cache: 'no-store',
        });
        document = await reponse.json();
      } catch (e) {
        throw new Error("L'application ne répond plus : fermez cette fenêtre et relancez ZEPHAL Trelmo Pro.");
      }
      if (reponse.ok && document && Object.prototype.hasOwnProperty.call(document, 'valeur')) return document.valeur;
      throw new Error(document && typeof document.erreur === 'string' ? document.erreur : "Réponse invalide de l'hôte.");
    };)JS";

// The channel is captured once, and the host object cannot be replaced by the
// page afterwards. Ids: a random number drawn at each load, times 2^21, plus a
// counter; they stay below 2^53, exact in JSON on both sides.
// The host's events (a wake-up, no data) reach the page as a window event.
constexpr std::string_view kDebutScript = R"JS((() => {
  if (window.__ZEPHAL_HOST__) return;
  const signaler = (nom) => window.dispatchEvent(new CustomEvent('zephal-hote', { detail: nom }));
  const transport = (() => {)JS";

// With chargement 3, the third call's id is 3 × 2097152 + 3 = 6291459; the counter wraps to 0
// after 2097151. Calling transport inside the Promise constructor turns a synchronous throw into a
// rejection, and the catch turns any non-Error reason into an Error.
constexpr std::string_view kFinScript = R"JS(
  })();
  if (!transport) return;
  const chargement = crypto.getRandomValues(new Uint32Array(1))[0];
  let compteur = 0;
  const prochainId = () => {
    compteur = (compteur + 1) % 2097152;
    return chargement * 2097152 + compteur;
  };
  const enErreur = (e) => (e instanceof Error ? e : new Error(String(e)));
  const invoke = (commande, args) =>
    new Promise((resolve) =>
      resolve(transport({ id: prochainId(), commande, arguments: args === undefined ? null : args })),
    ).catch((e) => {
      throw enErreur(e);
    });
  Object.defineProperty(window, '__ZEPHAL_HOST__', {
    value: Object.freeze({ invoke }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();)JS";

}  // namespace

// An enum value outside the three cases leaves corps empty, so the transport function returns
// undefined and the script defines no bridge.
std::string script_pont(TransportPont transport) {
  std::string_view corps;
  switch (transport) {
    case TransportPont::MessagesWebKit:
      corps = kTransportWebKit;
      break;
    case TransportPont::MessagesWebView2:
      corps = kTransportWebView2;
      break;
    case TransportPont::Fetch:
      corps = kTransportFetch;
      break;
  }
  // The order matters: the body is only valid JavaScript between the opening, which opens the
  // transport function, and the ending, which closes and calls it.
  std::string script(kDebutScript);
  script += corps;
  script += kFinScript;
  return script;
}

std::string message_evenement(std::string_view nom) {
  Json message = Json::object();
  // The message carries no id, which is how the WebView2 listener tells it from an answer.
  message["evenement"] = nom;
  return texte_json(message);
}

std::string script_evenement(std::string_view nom) {
  // The name becomes a JSON string literal, so quotes or backslashes in it stay inside a valid
  // JavaScript string.
  return "window.dispatchEvent(new CustomEvent('" + std::string(kEvenementPage) +
         "', { detail: " + texte_json(Json(nom)) + " }));";
}

std::expected<AppelCommande, std::string> lire_appel(std::string_view message_json) {
  // Parsing without exceptions returns a "discarded" value on malformed text instead of throwing.
  Json message = Json::parse(message_json, nullptr, false);
  if (message.is_discarded()) return std::unexpected(std::string("Appel de commande invalide."));
  return appel_depuis_json(std::move(message));
}

std::expected<AppelCommande, std::string> appel_depuis_json(Json message) {
  if (!message.is_object()) return std::unexpected(std::string("Appel de commande invalide."));
  auto commande = message.find("commande");
  if (commande == message.end() || !commande->is_string()) {
    return std::unexpected(std::string("Appel de commande invalide : nom de commande manquant."));
  }
  // "commande" must be a string: {"commande": 5} fails with the missing-name message. The
  // arguments start as null.
  AppelCommande appel{commande->get<std::string>(), nullptr};
  // Any value present under "arguments" is kept, whatever its type.
  if (auto arguments = message.find("arguments"); arguments != message.end()) appel.arguments = *arguments;
  return appel;
}

// Indent -1 gives compact text; non-ASCII characters stay as UTF-8, and invalid byte sequences
// become the replacement character instead of throwing.
std::string texte_json(const Json& valeur) { return valeur.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace zephal::shell
