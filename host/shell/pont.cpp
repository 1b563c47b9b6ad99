#include "shell/pont.h"

namespace zephal::shell {

std::string_view script_pont() {
  // The handler is captured once, and the host object cannot be replaced by the
  // page afterwards.
  return R"JS((() => {
  const handlers = window.webkit && window.webkit.messageHandlers;
  const pont = handlers && handlers.zephal;
  if (!pont || window.__ZEPHAL_HOST__) return;
  const enErreur = (e) => (e instanceof Error ? e : new Error(String(e)));
  const invoke = (commande, args) =>
    new Promise((resolve) => resolve(pont.postMessage({ commande, arguments: args === undefined ? null : args })))
      .catch((e) => { throw enErreur(e); });
  Object.defineProperty(window, '__ZEPHAL_HOST__', {
    value: Object.freeze({ invoke }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();)JS";
}

std::expected<AppelCommande, std::string> lire_appel(std::string_view message_json) {
  Json message = Json::parse(message_json, nullptr, false);
  if (message.is_discarded() || !message.is_object()) return std::unexpected(std::string("Appel de commande invalide."));
  auto commande = message.find("commande");
  if (commande == message.end() || !commande->is_string()) {
    return std::unexpected(std::string("Appel de commande invalide : nom de commande manquant."));
  }
  AppelCommande appel{commande->get<std::string>(), nullptr};
  if (auto arguments = message.find("arguments"); arguments != message.end()) appel.arguments = *arguments;
  return appel;
}

std::string texte_json(const Json& valeur) {
  return valeur.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace zephal::shell
