/*
 * Implements the WebView2 window's decisions as plain functions. They map application addresses to
 * store paths, filter navigations, read the page's posted commands and build their replies. They
 * also choose the reaction to a failed engine process and write the French start-up failure texts.
 * None keeps state, so each can be called in any order.
 */
#include "shell/webview2_logique.h"

#include <cstdio>

#include "http/texte.h"
#include "shell/shell.h"

namespace zephal::shell::webview2 {
namespace {

// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND): what the loader answers when no
// WebView2 runtime is installed.
constexpr std::uint32_t kRuntimeAbsent = 0x80070002u;

std::string code_hex(std::int32_t code) {
  char texte[16];
  // The code is read as unsigned 32 bits, so -1 prints "0xFFFFFFFF"; "0x" plus 8 digits fits the
  // buffer.
  std::snprintf(texte, sizeof texte, "0x%08X", static_cast<unsigned>(static_cast<std::uint32_t>(code)));
  return texte;
}

// "30", "0,5": French decimals.
std::string secondes(std::uint32_t millisecondes) {
  std::string texte = std::to_string(millisecondes / 1000);
  // 1250 ms gives "1", then a remainder of 250 printed "250" and trimmed to "25", giving "1,25".
  // 500 gives "0,5", and 30000 has no remainder and stays "30".
  if (const std::uint32_t reste = millisecondes % 1000; reste != 0) {
    char decimales[8];
    std::snprintf(decimales, sizeof decimales, "%03u", static_cast<unsigned>(reste));
    std::string suite(decimales);
    while (suite.ends_with('0')) suite.pop_back();
    texte += "," + suite;
  }
  return texte;
}

}  // namespace

std::string adresse_page(std::string_view page_entree) {
  while (page_entree.starts_with('/')) page_entree.remove_prefix(1);
  return std::string(kOrigine) + "/" + std::string(page_entree);
}

bool adresse_de_l_application(std::string_view adresse) {
  if (!adresse.starts_with(kOrigine)) return false;
  std::string_view suite = adresse.substr(kOrigine.size());
  return suite.empty() || suite.front() == '/' || suite.front() == '?' || suite.front() == '#';
}

std::optional<std::string> chemin_asset(std::string_view adresse) {
  if (!adresse_de_l_application(adresse)) return std::nullopt;
  std::string_view chemin = adresse.substr(kOrigine.size());
  chemin = chemin.substr(0, chemin.find_first_of("?#"));
  if (chemin.empty()) return std::string("/");
  return http::decoder_pourcent(chemin);
}

bool navigation_permise(std::string_view adresse) {
  return adresse_de_l_application(adresse) || shell::navigation_permise(adresse, kOrigine);
}

std::expected<MessagePage, MessageInvalide> lire_message(std::string_view json) {
  // Parsing without exceptions: malformed text yields a discarded value, which is refused below
  // like any non-object.
  Json message = Json::parse(json, nullptr, false);
  if (message.is_discarded() || !message.is_object()) {
    return std::unexpected(MessageInvalide{std::nullopt, "Appel de commande invalide."});
  }
  auto id = message.find("id");
  // A negative, fractional or missing id is refused with no id, since the page could not match an
  // answer to it.
  if (id == message.end() || !id->is_number_unsigned()) {
    return std::unexpected(MessageInvalide{std::nullopt, "Appel de commande invalide."});
  }
  const auto numero = id->get<std::uint64_t>();
  // The command itself is read again from the raw text by lire_appel. Its failure keeps the id, so
  // the page's call can still be answered.
  auto appel = lire_appel(json);
  if (!appel) return std::unexpected(MessageInvalide{numero, appel.error()});
  return MessagePage{numero, std::move(*appel)};
}

std::string reponse_message(std::uint64_t id, const CommandResult& resultat) {
  Json document = Json::object();
  document["id"] = id;
  if (resultat) {
    document["valeur"] = *resultat;
  } else {
    document["erreur"] = resultat.error();
  }
  return texte_json(document);
}

ReactionProcessus reaction_processus(int genre) {
  switch (genre) {
    case 0:
      return ReactionProcessus::Relancer;
    case 1:
    case 2:
      return ReactionProcessus::Recharger;
    default:
      // Kind 3 and every higher or unknown kind fall here.
      return ReactionProcessus::Ignorer;
  }
}

std::string decrire_echec(Etape etape, std::int32_t code) {
  switch (etape) {
    case Etape::Chargeur:
      return "WebView2Loader.dll absent ou illisible (" + code_hex(code) + ")";
    case Etape::Environnement:
      if (static_cast<std::uint32_t>(code) == kRuntimeAbsent) {
        return "Microsoft Edge WebView2 n'est pas installé : installez « WebView2 Runtime » depuis le site de "
               "Microsoft";
      }
      return "WebView2 ne démarre pas (" + code_hex(code) + ")";
    case Etape::Controleur:
      return "la vue WebView2 ne se crée pas (" + code_hex(code) + ")";
    case Etape::Fenetre:
      return "fenêtre impossible à créer (" + code_hex(code) + ")";
    case Etape::Delai:
      return "WebView2 ne répond pas au démarrage (" + secondes(static_cast<std::uint32_t>(code)) + " s)";
  }
  // Reached only for a value outside the enumeration, since every listed step returns above.
  return "WebView2 indisponible (" + code_hex(code) + ")";
}

std::string decrire_arret_moteur(std::string_view raison) {
  return "le moteur WebView2 s'est arrêté et ne redémarre pas (" + std::string(raison) + ")";
}

}  // namespace zephal::shell::webview2
