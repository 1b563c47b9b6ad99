#include "shell/pont_navigateur.h"

#include "lan/texte.h"
#include "shell/protocole_assets.h"

namespace zephal::shell {
namespace {

constexpr std::string_view kHoteBoucle = "127.0.0.1";
constexpr std::string_view kParametreSecret = "secret=";
constexpr std::string_view kAppelTropLong =
    "Appel trop volumineux pour la fenêtre du navigateur (48 Mio au plus par commande).";

std::string_view sans_espaces(std::string_view texte) {
  while (!texte.empty() && (texte.front() == ' ' || texte.front() == '\t')) texte.remove_prefix(1);
  while (!texte.empty() && (texte.back() == ' ' || texte.back() == '\t')) texte.remove_suffix(1);
  return texte;
}

lan::ReponseHttp refus(int code, std::string_view message) { return lan::reponse_erreur(code, message); }

lan::ReponseHttp resultat_appel(const CommandResult& resultat) {
  Json document = Json::object();
  if (resultat) {
    document["valeur"] = *resultat;
  } else {
    document["erreur"] = resultat.error();
  }
  return {200, std::string(lan::kTypeJson), texte_json(document)};
}

}  // namespace

std::string_view script_pont_navigateur() {
  // fetch is captured once: later changes to window.fetch do not see the calls.
  return R"JS(<script>(() => {
  if (window.__ZEPHAL_HOST__) return;
  const envoyer = window.fetch.bind(window);
  const invoke = async (commande, args) => {
    let reponse;
    let document;
    try {
      reponse = await envoyer('/__zephal/invoke', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ commande, arguments: args === undefined ? null : args }),
        credentials: 'same-origin',
        cache: 'no-store',
      });
      document = await reponse.json();
    } catch (e) {
      throw new Error("L'application ne répond plus : fermez cette fenêtre et relancez ZEPHAL Trelmo Pro.");
    }
    if (reponse.ok && document && Object.prototype.hasOwnProperty.call(document, 'valeur')) return document.valeur;
    throw new Error(document && typeof document.erreur === 'string' ? document.erreur : "Réponse invalide de l'hôte.");
  };
  Object.defineProperty(window, '__ZEPHAL_HOST__', {
    value: Object.freeze({ invoke }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();</script>)JS";
}

std::string avec_script_pont(std::string page) {
  auto tete = page.find("<head>");
  // A page without <head> still gets the bridge before its own scripts.
  std::size_t position = tete == std::string::npos ? 0 : tete + std::string_view("<head>").size();
  page.insert(position, script_pont_navigateur());
  return page;
}

PontNavigateur::PontNavigateur(std::uint16_t port, std::string secret, std::string valeur_cookie,
                               LectureAsset lecture, std::string page_entree, ExecutionAppel execution)
    : port_(port),
      secret_(std::move(secret)),
      valeur_cookie_(std::move(valeur_cookie)),
      lecture_(std::move(lecture)),
      page_entree_(std::move(page_entree)),
      execution_(std::move(execution)) {}

std::string PontNavigateur::origine() const {
  return "http://" + std::string(kHoteBoucle) + ":" + std::to_string(port_);
}

std::string PontNavigateur::adresse_lancement() const {
  return origine() + std::string(kCheminOuverture) + "?" + std::string(kParametreSecret) + secret_;
}

// Per port: two launches at once (two users' sessions) keep their own cookie,
// since browsers share cookies between the ports of one host.
std::string PontNavigateur::nom_cookie() const { return "zephal_pont_" + std::to_string(port_); }

bool PontNavigateur::cookie_valide(std::string_view entete_cookie) const {
  const std::string nom = nom_cookie();
  bool valide = false;
  while (!entete_cookie.empty()) {
    auto fin = entete_cookie.find(';');
    std::string_view paire = sans_espaces(entete_cookie.substr(0, fin));
    entete_cookie = fin == std::string_view::npos ? std::string_view{} : entete_cookie.substr(fin + 1);
    auto egal = paire.find('=');
    if (egal == std::string_view::npos || sans_espaces(paire.substr(0, egal)) != nom) continue;
    // Every cookie of that name is compared, in constant time.
    if (lan::egal_temps_constant(sans_espaces(paire.substr(egal + 1)), valeur_cookie_)) valide = true;
  }
  return valide;
}

bool PontNavigateur::hote_valide(const lan::RequeteHttp& requete) const {
  return requete.hote == std::string(kHoteBoucle) + ":" + std::to_string(port_);
}

std::size_t PontNavigateur::budget_corps(const lan::RequeteHttp& requete) const {
  bool appel = requete.chemin == kCheminInvoke && hote_valide(requete) && cookie_valide(requete.cookie);
  return appel ? kTailleMaxAppel : 0;
}

lan::ReponseHttp PontNavigateur::repondre(const lan::RequeteHttp& requete) {
  // The exact host and port: a name (DNS rebinding), "localhost", another port or
  // a LAN address are all other origins than the page's.
  if (!hote_valide(requete)) return refus(421, kHoteRefuse);
  if (requete.chemin == kCheminOuverture) return ouvrir(requete);
  if (!cookie_valide(requete.cookie)) return refus(403, kAccesRefuse);
  if (requete.chemin == kCheminInvoke) return invoquer(requete);
  return servir(requete);
}

lan::ReponseHttp PontNavigateur::ouvrir(const lan::RequeteHttp& requete) {
  if (requete.methode != "GET") return refus(405, "Méthode non autorisée.");
  std::string_view parametres = requete.requete;
  if (!parametres.starts_with(kParametreSecret) ||
      !lan::egal_temps_constant(parametres.substr(kParametreSecret.size()), secret_)) {
    return refus(403, kAccesRefuse);
  }
  // Once only: the address may stay in the browser's history or be seen by
  // another program; used again it opens nothing.
  if (secret_utilise_.exchange(true)) return refus(403, kAccesRefuse);
  lan::ReponseHttp reponse = lan::reponse_texte(303, "");
  reponse.entetes.emplace_back("Location", "/" + page_entree_);
  reponse.entetes.emplace_back("Set-Cookie",
                               nom_cookie() + "=" + valeur_cookie_ + "; Path=/; HttpOnly; SameSite=Strict");
  return reponse;
}

lan::ReponseHttp PontNavigateur::invoquer(const lan::RequeteHttp& requete) {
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
  auto appel = lire_appel(requete.corps);
  if (!appel) return resultat_appel(std::unexpected(appel.error()));
  return resultat_appel(execution_(*appel));
}

lan::ReponseHttp PontNavigateur::servir(const lan::RequeteHttp& requete) const {
  if (requete.methode != "GET") return refus(405, "Méthode non autorisée.");
  ReponseAsset asset = servir_asset(requete.chemin, lecture_, page_entree_);
  lan::ReponseHttp reponse{asset.statut, std::move(asset.type_mime), std::move(asset.contenu)};
  if (asset.politique_securite) {
    reponse.corps = avec_script_pont(std::move(reponse.corps));
    reponse.entetes.emplace_back("Content-Security-Policy", *asset.politique_securite);
    reponse.entetes.emplace_back("X-Frame-Options", "DENY");
  }
  reponse.entetes.emplace_back("X-Content-Type-Options", "nosniff");
  return reponse;
}

}  // namespace zephal::shell
