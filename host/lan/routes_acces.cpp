// Discovery, joining with an invitation, salt, login and logout.
#include "http/json_outils.h"
#include "lan/appareils.h"
#include "lan/limitation.h"
#include "lan/minuscules.h"
#include "lan/routes_internes.h"
#include "lan/sessions.h"
#include "lan/sha256.h"
#include "http/texte.h"

#include <optional>
#include <vector>

namespace zephal::lan {

using namespace zephal::http;
namespace {

// tronquer_caracteres cuts device labels at 80 characters, not bytes.
constexpr std::size_t kLongueurMaxAppareil = 80;
// One message for an unknown code serves both rejoindre and login, so a wrong code reads the same
// on either route.
constexpr std::string_view kCodeIntrouvable = "Code d'invitation introuvable sur l'appareil maître.";

// Returns the first account whose string "identifiant" matches under identifiants_egaux. Accounts
// without a string identifier are skipped. The pointer aims into etat.comptes and holds only while
// that container is unchanged.
Json* compte_par_identifiant(WifiState& etat, std::string_view identifiant) {
  for (Json& compte : etat.comptes) {
    const Json* stocke = champ(compte, "identifiant");
    if (stocke != nullptr && stocke->is_string() && identifiants_egaux(stocke->get<std::string>(), identifiant)) {
      return &compte;
    }
  }
  return nullptr;
}

std::string texte_ou(const Json& objet, std::string_view cle, std::string_view defaut) {
  const Json* valeur = champ(objet, cle);
  // A missing or non-string value gives the default, so a numeric role reads as the default.
  return valeur != nullptr && valeur->is_string() ? valeur->get<std::string>() : std::string(defaut);
}

// What a browser needs to log in: salt, password presence, first-access state.
void decrire_acces(Json& reponse, const Json& compte) {
  reponse["sel_hex"] = texte_champ(compte, "sel_hex");
  // Only the salt and the presence of a password hash are sent, never the hashes themselves.
  reponse["a_mot_de_passe"] = !texte_champ(compte, "mot_de_passe_hash_hex").empty();
  reponse["premier_acces"] = est_vrai(compte, "premier_acces");
}

// The value of `identifiant` in a query such as "identifiant=agent&x=1".
std::string identifiant_de_requete(std::string_view requete) {
  // Scans the &-separated pairs; the first pair whose key is exactly "identifiant" wins, and the
  // key itself is not decoded. A key with no '=' gives an empty value. For example,
  // "x=1&identifiant=Agent%20" gives "agent" after percent-decoding, trimming and lower-casing.
  while (true) {
    std::size_t fin = requete.find('&');
    std::string_view partie = requete.substr(0, fin);
    std::size_t egal = partie.find('=');
    if (partie.substr(0, egal) == "identifiant") {
      std::string_view valeur = egal == std::string_view::npos ? std::string_view{} : partie.substr(egal + 1);
      return minuscules_unicode(rogner(decoder_pourcent(valeur)));
    }
    if (fin == std::string_view::npos) return {};
    requete.remove_prefix(fin + 1);
  }
}

// Join codes are refused for the whole host past its hourly ceiling (429), and
// for one address during its back-off (401).
std::optional<ReponseApi> refus_codes(const WifiState& etat, const std::string& adresse, std::uint64_t maintenant) {
  // The host-wide ceiling is checked first, so once it is reached even an address with no failures
  // gets 429.
  if (auto attente = attente_codes_hote(etat.limitations, maintenant)) {
    return erreur_api(429, message_codes_hote(*attente));
  }
  if (auto attente = attente_code(etat.limitations, adresse, maintenant)) {
    return erreur_api(401, message_attente(*attente));
  }
  return std::nullopt;
}

// The invitations with this code that were made for this account.
std::vector<Json*> invitations_du_compte(WifiState& etat, const std::string& code, const Json& compte) {
  // Every invitation with this exact code is returned, not only the first. An invitation matches
  // by collaborateur_id only when the account has a non-empty id; otherwise it matches by
  // identifier.
  std::vector<Json*> trouvees;
  std::string id = texte_champ(compte, "id");
  std::string identifiant = texte_champ(compte, "identifiant");
  for (Json& invitation : etat.invitations) {
    if (texte_champ(invitation, "code") != code) continue;
    bool meme_id = !id.empty() && texte_champ(invitation, "collaborateur_id") == id;
    const Json* invite = champ(invitation, "identifiant");
    bool meme_identifiant =
        invite != nullptr && invite->is_string() && identifiants_egaux(invite->get<std::string>(), identifiant);
    if (meme_id || meme_identifiant) trouvees.push_back(&invitation);
  }
  return trouvees;
}

}  // namespace

// Takes the account by value and strips the salt and both hashes. A value that is not an object is
// returned unchanged.
Json vue_publique(Json compte) {
  if (compte.is_object()) {
    compte.erase("sel_hex");
    compte.erase("pin_hash_hex");
    compte.erase("mot_de_passe_hash_hex");
  }
  return compte;
}

// Needs no session: it tells a browser on the network what it has reached and the current
// revision.
ReponseApi route_info(WifiState& etat, const Appel&) {
  Json reponse = Json::object();
  reponse["mode_principal"] = true;
  reponse["app_nom"] = etat.app_nom;
  reponse["app_version"] = etat.app_version;
  reponse["structure_nom"] = texte_ou(etat.structure, "nomOrganisme", "Mon Entreprise");
  reponse["revision"] = etat.revision;
  return {200, std::move(reponse)};
}

ReponseApi route_rejoindre(WifiState& etat, const Appel& appel) {
  // A hit gives identifier, full name, role and salt: guesses are throttled by
  // address, before the code is even looked up.
  const std::string& adresse = appel.requete.adresse_client;
  if (auto refus = refus_codes(etat, adresse, appel.maintenant_ms)) return *refus;
  // The code is trimmed but compared exactly, case included.
  std::string code(rogner(texte_champ(appel.corps, "code")));
  Json* invitation = nullptr;
  for (Json& candidate : etat.invitations) {
    const Json* stocke = champ(candidate, "code");
    if (stocke != nullptr && stocke->is_string() && stocke->get<std::string>() == code) {
      invitation = &candidate;
      break;
    }
  }
  if (invitation == nullptr) {
    // Only an unknown code counts as a failure. Used, cancelled or expired codes answer 400
    // without touching the limits.
    noter_echec_code(etat.limitations, adresse, appel.maintenant_ms);
    return erreur_api(404, kCodeIntrouvable);
  }

  std::string statut = texte_champ(*invitation, "statut");
  if (statut == "consommee") return erreur_api(400, "Cette invitation a déjà été utilisée.");
  if (statut == "annulee") return erreur_api(400, "Cette invitation a été annulée.");
  auto expire = entier_positif_champ(*invitation, "expire_le_ms");
  // A missing or zero expiry means no expiry. With expire_le_ms 1000 and now 1001, the invitation
  // is marked "expiree" and refused.
  if (expire && *expire > 0 && *expire < appel.maintenant_ms) {
    marquer_invitation(etat, *invitation, "expiree");
    return erreur_api(400, "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.");
  }

  const Json* collaborateur_id = champ(*invitation, "collaborateur_id");
  std::string identifiant_invite = texte_champ(*invitation, "identifiant");
  const Json* compte = nullptr;
  for (const Json& candidat : etat.comptes) {
    const Json* id = champ(candidat, "id");
    bool meme_id =
        collaborateur_id != nullptr && collaborateur_id->is_string() && id != nullptr && *id == *collaborateur_id;
    const Json* identifiant = champ(candidat, "identifiant");
    bool meme_identifiant = identifiant != nullptr && identifiant->is_string() &&
                            identifiants_egaux(identifiant->get<std::string>(), identifiant_invite);
    if (meme_id || meme_identifiant) {
      compte = &candidat;
      break;
    }
  }
  if (compte == nullptr) return erreur_api(404, "Compte collaborateur associé introuvable.");
  if (!est_vrai(*compte, "actif")) return erreur_api(403, "Ce compte collaborateur a été révoqué.");

  // Joining only reserves the invitation; login marks it "consommee" once the credentials and
  // first-access fields pass.
  marquer_invitation(etat, *invitation, "reservee");
  Json reponse = Json::object();
  reponse["ok"] = true;
  reponse["identifiant"] = texte_champ(*compte, "identifiant");
  reponse["nom_complet"] = texte_champ(*compte, "nom_complet");
  reponse["role"] = texte_ou(*compte, "role", "operateur");
  decrire_acces(reponse, *compte);
  return {200, std::move(reponse)};
}

ReponseApi route_salt(WifiState& etat, const Appel& appel) {
  // The identifier comes from the query string here and from the body in login; this route records
  // no failures.
  const Json* compte = compte_par_identifiant(etat, identifiant_de_requete(appel.requete.requete));
  if (compte == nullptr) return erreur_api(404, "Identifiant collaborateur introuvable sur l'appareil maître.");
  if (!est_vrai(*compte, "actif")) return erreur_api(403, "Ce compte a été révoqué par le Propriétaire.");
  Json reponse = Json::object();
  reponse["ok"] = true;
  decrire_acces(reponse, *compte);
  return {200, std::move(reponse)};
}

ReponseApi route_login(WifiState& etat, const Appel& appel) {
  const Json& corps = appel.corps;
  const std::uint64_t maintenant = appel.maintenant_ms;
  const Json* label = champ(corps, "device_label");
  std::string appareil = label != nullptr && label->is_string()
                             ? tronquer_caracteres(label->get<std::string>(), kLongueurMaxAppareil)
                             : std::string("Appareil collaborateur");

  Json* compte = compte_par_identifiant(etat, texte_champ(corps, "identifiant"));
  if (compte == nullptr) return erreur_api(401, "Identifiant introuvable sur l'appareil maître.");
  if (!est_vrai(*compte, "actif")) return erreur_api(403, "Ce compte collaborateur a été révoqué par le Propriétaire.");

  // Without a limit, anyone on the network could try every 6-digit PIN of an
  // account that has no password (see limitation.h).
  const std::string& adresse = appel.requete.adresse_client;
  const std::string compte_id = texte_champ(*compte, "id");
  // Failures are keyed by the lower-cased identifier, so every spelling of one account shares one
  // counter.
  std::string cle_echecs = minuscules_unicode(texte_champ(*compte, "identifiant"));
  // The account's own phone is not held back by strangers' failures.
  const bool connu = appareil_connu(etat, appel.requete.cookie, compte_id, maintenant);
  const Plafond plafond = connu ? Plafond::Exempte : Plafond::Applique;
  // The wait is checked before the PIN is compared, so requests made during a back-off never reach
  // the comparison.
  if (auto attente = attente_login(etat.limitations, cle_echecs, adresse, maintenant, plafond)) {
    return erreur_api(401, message_attente(*attente));
  }
  std::string pin = texte_champ(corps, "pin_hash_hex");
  // An empty PIN is refused before any comparison, so an account whose stored PIN hash is empty
  // cannot be entered with an empty PIN.
  if (pin.empty() || !egal_temps_constant(pin, texte_champ(*compte, "pin_hash_hex"))) {
    noter_echec_login(etat.limitations, cle_echecs, adresse, maintenant, plafond);
    return erreur_api(401, "Code PIN incorrect.");
  }
  std::string mot_de_passe = texte_champ(*compte, "mot_de_passe_hash_hex");
  // The password is compared only when the account has one; its failure counts like a PIN failure.
  if (!mot_de_passe.empty() && !egal_temps_constant(texte_champ(corps, "mot_de_passe_hash_hex"), mot_de_passe)) {
    noter_echec_login(etat.limitations, cle_echecs, adresse, maintenant, plafond);
    return erreur_api(401, "Mot de passe incorrect.");
  }
  // Counters are reset only after both checks pass.
  noter_succes_login(etat.limitations, cle_echecs, adresse);

  // An invitation code opens only the invitation made for this account: another
  // account's code is a wrong code, answered and throttled as one, and nothing
  // changes (neither that invitation nor this account's first access).
  std::string code(rogner(texte_champ(corps, "code_invite")));
  std::vector<Json*> invitations;
  if (!code.empty()) {
    // The code is examined only after the credentials pass, under the same limits as rejoindre.
    if (auto refus = refus_codes(etat, adresse, maintenant)) return *refus;
    invitations = invitations_du_compte(etat, code, *compte);
    if (invitations.empty()) {
      noter_echec_code(etat.limitations, adresse, maintenant);
      return erreur_api(404, kCodeIntrouvable);
    }
    // Any cancelled invitation among the matches refuses the login before the account or an
    // invitation changes.
    for (const Json* invitation : invitations) {
      if (texte_champ(*invitation, "statut") == "annulee") return erreur_api(400, "Cette invitation a été annulée.");
    }
  }

  if (est_vrai(*compte, "premier_acces")) {
    std::string sel = texte_champ(corps, "nouveau_sel_hex");
    std::string nouveau_pin = texte_champ(corps, "nouveau_pin_hash_hex");
    std::string nouveau_mdp = texte_champ(corps, "nouveau_mdp_hash_hex");
    // Until the first access is completed with a new salt, PIN and password, the login is refused
    // and the invitations stay unconsumed, since they are marked only after this block.
    if (sel.empty() || nouveau_pin.empty() || nouveau_mdp.empty()) {
      return erreur_api(400,
                        "Premier accès : vous devez définir votre nouveau mot de passe personnel (6+ caractères) "
                        "et votre nouveau PIN à 6 chiffres.");
    }
    personnaliser_compte(etat, *compte, sel, nouveau_pin, nouveau_mdp);
  }
  for (Json* invitation : invitations) marquer_invitation(etat, *invitation, "consommee");

  // The client receives the raw token, while the session stores only its SHA-256. The stored state
  // therefore never holds the value a client presents, and logout hashes it the same way.
  auto jeton = nouveau_jeton();
  if (!jeton) return erreur_api(500, "Impossible de créer la session : " + jeton.error());
  std::optional<std::string> appareil_nouveau;
  // A known device is not registered again; only a new device receives the Set-Cookie header
  // below.
  if (!connu) {
    auto enregistre = enregistrer_appareil(etat, compte_id, maintenant);
    if (!enregistre) return erreur_api(500, "Impossible de créer la session : " + enregistre.error());
    appareil_nouveau = std::move(*enregistre);
  }
  // Older sessions of the account are limited before the new session is added, so the new one is
  // never the one trimmed.
  limiter_sessions_du_compte(etat, compte_id, maintenant);
  Json session = Json::object();
  session["token"] = sha256_hex(*jeton);
  session["compte_id"] = texte_champ(*compte, "id");
  session["identifiant"] = texte_champ(*compte, "identifiant");
  session["nom_complet"] = texte_champ(*compte, "nom_complet");
  session["role"] = texte_ou(*compte, "role", "operateur");
  session["device_label"] = appareil;
  session["cree_le_ms"] = maintenant;
  session["derniere_activite_ms"] = maintenant;
  session["expire_le_ms"] = maintenant + kDureeSessionMs;
  session["revoquee"] = false;
  etat.sessions.push_back(std::move(session));
  // The state file is written once, after every change of this login.
  appel.persister(etat);

  Json reponse = Json::object();
  reponse["ok"] = true;
  reponse["token"] = *jeton;
  reponse["compte"] = vue_publique(*compte);
  reponse["structure"] = etat.structure;
  reponse["revision"] = etat.revision;
  ReponseApi resultat{200, std::move(reponse)};
  if (appareil_nouveau) resultat.entetes.emplace_back("Set-Cookie", cookie_appareil(*appareil_nouveau));
  return resultat;
}

ReponseApi route_logout(WifiState& etat, const Appel& appel) {
  // A logout without a token still persists and answers ok; revocation matches on the hashed
  // token.
  if (!appel.requete.jeton.empty()) revoquer_sessions(etat, sha256_hex(appel.requete.jeton));
  appel.persister(etat);
  Json reponse = Json::object();
  reponse["ok"] = true;
  return {200, std::move(reponse)};
}

}  // namespace zephal::lan
