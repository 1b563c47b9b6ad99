#include "shell/pont_navigateur.h"

#include "http/json_outils.h"
#include "http/texte.h"
#include "shell/protocole_assets.h"

namespace zephal::shell {
namespace {

constexpr std::string_view kHoteBoucle = "127.0.0.1";
constexpr std::string_view kParametreSecret = "secret=";
// Unreadable, nested deeper than 128 levels or holding more than kValeursMaxAppel values.
constexpr std::string_view kAppelInvalide = "Appel de commande invalide.";
constexpr std::string_view kAppelTropLong =
    "Appel trop volumineux pour la fenêtre du navigateur (48 Mio au plus par commande).";

http::ReponseHttp refus(int code, std::string_view message) { return http::reponse_erreur(code, message); }

http::ReponseHttp resultat_appel(const CommandResult& resultat) {
  Json document = Json::object();
  if (resultat) {
    document["valeur"] = *resultat;
  } else {
    document["erreur"] = resultat.error();
  }
  return {200, std::string(http::kTypeJson), texte_json(document)};
}

}  // namespace

std::string_view script_pont_navigateur() {
  static const std::string script = "<script>" + script_pont(TransportPont::Fetch) + "</script>";
  return script;
}

std::string avec_script_pont(std::string page) {
  auto tete = page.find("<head>");
  // A page without <head> still gets the bridge before its own scripts.
  std::size_t position = tete == std::string::npos ? 0 : tete + std::string_view("<head>").size();
  page.insert(position, script_pont_navigateur());
  return page;
}

PontNavigateur::PontNavigateur(std::uint16_t port, std::string secret, std::string valeur_cookie, LectureAsset lecture,
                               std::string page_entree, ExecutionAppel execution)
    : port_(port),
      secret_(std::move(secret)),
      valeur_cookie_(std::move(valeur_cookie)),
      lecture_(std::move(lecture)),
      page_entree_(std::move(page_entree)),
      execution_(std::move(execution)) {}

std::string PontNavigateur::origine() const {
  return "http://" + std::string(kHoteBoucle) + ":" + std::to_string(port_);
}

std::string PontNavigateur::adresse_ouverture() const { return origine() + std::string(kCheminOuverture); }

std::string PontNavigateur::adresse_lancement() const {
  return origine() + std::string(kCheminOuverture) + "?" + std::string(kParametreSecret) + secret_;
}

// Per port: two launches at once (two users' sessions) keep their own cookie,
// since browsers share cookies between the ports of one host.
std::string PontNavigateur::nom_cookie() const { return "zephal_pont_" + std::to_string(port_); }

bool PontNavigateur::cookie_valide(std::string_view entete_cookie) const {
  bool valide = false;
  // Every cookie of that name is compared, in constant time.
  for (std::string_view valeur : http::valeurs_cookie(entete_cookie, nom_cookie())) {
    if (http::egal_temps_constant(valeur, valeur_cookie_)) valide = true;
  }
  return valide;
}

bool PontNavigateur::hote_valide(const http::RequeteHttp& requete) const {
  return requete.hote == std::string(kHoteBoucle) + ":" + std::to_string(port_);
}

std::size_t PontNavigateur::budget_corps(const http::RequeteHttp& requete) const {
  if (requete.chemin == kCheminOuverture && hote_valide(requete)) return kTailleMaxOuverture;
  bool appel = requete.chemin == kCheminInvoke && hote_valide(requete) && cookie_valide(requete.cookie);
  return appel ? kTailleMaxAppel : 0;
}

http::ReponseHttp PontNavigateur::repondre(const http::RequeteHttp& requete) {
  // The exact host and port: a name (DNS rebinding), "localhost", another port or
  // a LAN address are all other origins than the page's.
  if (!hote_valide(requete)) return refus(421, kHoteRefuse);
  if (requete.chemin == kCheminOuverture) return ouvrir(requete);
  if (!cookie_valide(requete.cookie)) return refus(403, kAccesRefuse);
  if (requete.chemin == kCheminInvoke) return invoquer(requete);
  if (requete.chemin == kCheminEvenements) return evenements(requete);
  return servir(requete);
}

http::ReponseHttp PontNavigateur::evenements(const http::RequeteHttp& requete) {
  if (requete.methode != "GET") return refus(405, "Méthode non autorisée.");
  auto lot = evenements_.attendre(numero_demande(requete.requete), delai_evenements_);
  if (!lot) return refus(429, "Trop de demandes en attente.");
  Json document = Json::object();
  document["numero"] = lot->numero;
  document["noms"] = lot->noms;
  return {200, std::string(http::kTypeJson), texte_json(document)};
}

http::ReponseHttp PontNavigateur::ouvrir(const http::RequeteHttp& requete) {
  // The launch page posts the form "secret=…" (from a file: its Origin is
  // "null"); tests open the printed address with it in the query.
  std::string_view parametres;
  if (requete.methode == "POST") {
    parametres = requete.corps;
  } else if (requete.methode == "GET") {
    parametres = requete.requete;
  } else {
    return refus(405, "Méthode non autorisée.");
  }
  if (!parametres.starts_with(kParametreSecret) ||
      !http::egal_temps_constant(parametres.substr(kParametreSecret.size()), secret_)) {
    return refus(403, kAccesRefuse);
  }
  // Once only: the address may stay in the browser's history or be seen by
  // another program; used again it opens nothing.
  if (secret_utilise_.exchange(true)) return refus(403, kAccesRefuse);
  if (secret_utilise_rappel_) secret_utilise_rappel_();
  const std::string cookie = nom_cookie() + "=" + valeur_cookie_ + "; Path=/; HttpOnly; SameSite=Strict";
  const std::string entree = "/" + page_entree_;
  if (requete.methode == "GET") {
    http::ReponseHttp reponse = http::reponse_texte(303, "");
    reponse.entetes.emplace_back("Location", entree);
    reponse.entetes.emplace_back("Set-Cookie", cookie);
    return reponse;
  }
  // A redirect would continue the file page's cross-site navigation, which
  // does not carry a SameSite=Strict cookie: this page starts a navigation of
  // the application's own origin instead.
  http::ReponseHttp reponse{200, std::string(http::kTypeHtml),
                            "<!doctype html><meta charset=\"utf-8\"><meta http-equiv=\"refresh\" content=\"0;url=" +
                                entree + "\"><title>ZEPHAL Trelmo Pro</title>"};
  reponse.entetes.emplace_back("Set-Cookie", cookie);
  reponse.entetes.emplace_back("X-Content-Type-Options", "nosniff");
  return reponse;
}

http::ReponseHttp PontNavigateur::invoquer(const http::RequeteHttp& requete) {
  if (requete.methode != "POST") return refus(405, "Méthode non autorisée.");
  // The browser sets Origin and Sec-Fetch-Site on every fetch POST, and no page
  // can change them; a form of another site cannot send JSON.
  if (requete.origine != origine()) return refus(403, kAccesRefuse);
  if (!requete.site_requete.empty() && requete.site_requete != "same-origin") return refus(403, kAccesRefuse);
  if (!requete.type_contenu.starts_with("application/json")) return refus(403, kAccesRefuse);
  // The HTTP reader stops at its body limit: a longer call arrives cut.
  if (requete.longueur_contenu >= kTailleMaxAppel) {
    return resultat_appel(std::unexpected(std::string(kAppelTropLong)));
  }
  auto message = http::analyser_json_borne(requete.corps, kValeursMaxAppel);
  if (!message) return resultat_appel(std::unexpected(std::string(kAppelInvalide)));
  auto appel = appel_depuis_json(std::move(*message));
  if (!appel) return resultat_appel(std::unexpected(appel.error()));
  return resultat_appel(execution_(*appel));
}

http::ReponseHttp PontNavigateur::servir(const http::RequeteHttp& requete) const {
  if (requete.methode != "GET") return refus(405, "Méthode non autorisée.");
  ReponseAsset asset = servir_asset(requete.chemin, lecture_, page_entree_);
  http::ReponseHttp reponse{asset.statut, std::move(asset.type_mime), std::move(asset.contenu)};
  if (asset.politique_securite) {
    reponse.corps = avec_script_pont(std::move(reponse.corps));
    reponse.entetes.emplace_back("Content-Security-Policy", *asset.politique_securite);
    reponse.entetes.emplace_back("X-Frame-Options", "DENY");
  }
  reponse.entetes.emplace_back("X-Content-Type-Options", "nosniff");
  return reponse;
}

}  // namespace zephal::shell
