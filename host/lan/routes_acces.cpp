// Discovery, joining with an invitation, salt, login and logout.
#include "lan/json_outils.h"
#include "lan/limitation.h"
#include "lan/minuscules.h"
#include "lan/routes_internes.h"
#include "lan/sessions.h"
#include "lan/sha256.h"
#include "lan/texte.h"

namespace zephal::lan {
namespace {

constexpr std::size_t kLongueurMaxAppareil = 80;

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
  return valeur != nullptr && valeur->is_string() ? valeur->get<std::string>() : std::string(defaut);
}

// What a browser needs to log in: salt, password presence, first-access state.
void decrire_acces(Json& reponse, const Json& compte) {
  reponse["sel_hex"] = texte_champ(compte, "sel_hex");
  reponse["a_mot_de_passe"] = !texte_champ(compte, "mot_de_passe_hash_hex").empty();
  reponse["premier_acces"] = est_vrai(compte, "premier_acces");
}

// The value of `identifiant` in a query such as "identifiant=agent&x=1".
std::string identifiant_de_requete(std::string_view requete) {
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

}  // namespace

Json vue_publique(Json compte) {
  if (compte.is_object()) {
    compte.erase("sel_hex");
    compte.erase("pin_hash_hex");
    compte.erase("mot_de_passe_hash_hex");
  }
  return compte;
}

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
  if (auto attente = attente_code(etat.limitations, adresse, appel.maintenant_ms)) {
    return erreur_api(401, message_attente(*attente));
  }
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
    noter_echec_code(etat.limitations, adresse, appel.maintenant_ms);
    return erreur_api(404, "Code d'invitation introuvable sur l'appareil maître.");
  }

  std::string statut = texte_champ(*invitation, "statut");
  if (statut == "consommee") return erreur_api(400, "Cette invitation a déjà été utilisée.");
  if (statut == "annulee") return erreur_api(400, "Cette invitation a été annulée.");
  auto expire = entier_positif_champ(*invitation, "expire_le_ms");
  if (expire && *expire > 0 && *expire < appel.maintenant_ms) {
    (*invitation)["statut"] = "expiree";
    etat.invitations_modifiees = true;
    return erreur_api(400, "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.");
  }

  const Json* collaborateur_id = champ(*invitation, "collaborateur_id");
  std::string identifiant_invite = texte_champ(*invitation, "identifiant");
  const Json* compte = nullptr;
  for (const Json& candidat : etat.comptes) {
    const Json* id = champ(candidat, "id");
    bool meme_id = collaborateur_id != nullptr && collaborateur_id->is_string() && id != nullptr && *id == *collaborateur_id;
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

  (*invitation)["statut"] = "reservee";
  etat.invitations_modifiees = true;
  Json reponse = Json::object();
  reponse["ok"] = true;
  reponse["identifiant"] = texte_champ(*compte, "identifiant");
  reponse["nom_complet"] = texte_champ(*compte, "nom_complet");
  reponse["role"] = texte_ou(*compte, "role", "operateur");
  decrire_acces(reponse, *compte);
  return {200, std::move(reponse)};
}

ReponseApi route_salt(WifiState& etat, const Appel& appel) {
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
  std::string cle_echecs = minuscules_unicode(texte_champ(*compte, "identifiant"));
  if (auto attente = attente_login(etat.limitations, cle_echecs, adresse, maintenant)) {
    return erreur_api(401, message_attente(*attente));
  }
  std::string pin = texte_champ(corps, "pin_hash_hex");
  if (pin.empty() || !egal_temps_constant(pin, texte_champ(*compte, "pin_hash_hex"))) {
    noter_echec_login(etat.limitations, cle_echecs, adresse, maintenant);
    return erreur_api(401, "Code PIN incorrect.");
  }
  std::string mot_de_passe = texte_champ(*compte, "mot_de_passe_hash_hex");
  if (!mot_de_passe.empty() && !egal_temps_constant(texte_champ(corps, "mot_de_passe_hash_hex"), mot_de_passe)) {
    noter_echec_login(etat.limitations, cle_echecs, adresse, maintenant);
    return erreur_api(401, "Mot de passe incorrect.");
  }
  noter_succes_login(etat.limitations, cle_echecs, adresse);

  if (est_vrai(*compte, "premier_acces")) {
    std::string sel = texte_champ(corps, "nouveau_sel_hex");
    std::string nouveau_pin = texte_champ(corps, "nouveau_pin_hash_hex");
    std::string nouveau_mdp = texte_champ(corps, "nouveau_mdp_hash_hex");
    if (sel.empty() || nouveau_pin.empty() || nouveau_mdp.empty()) {
      return erreur_api(400,
                            "Premier accès : vous devez définir votre nouveau mot de passe personnel (6+ caractères) "
                            "et votre nouveau PIN à 6 chiffres.");
    }
    (*compte)["sel_hex"] = sel;
    (*compte)["pin_hash_hex"] = nouveau_pin;
    (*compte)["mot_de_passe_hash_hex"] = nouveau_mdp;
    (*compte)["premier_acces"] = false;
    etat.comptes_modifies = true;
  }

  std::string code(rogner(texte_champ(corps, "code_invite")));
  if (!code.empty()) {
    for (Json& invitation : etat.invitations) {
      const Json* stocke = champ(invitation, "code");
      if (stocke != nullptr && stocke->is_string() && stocke->get<std::string>() == code) {
        invitation["statut"] = "consommee";
        etat.invitations_modifiees = true;
      }
    }
  }

  auto jeton = nouveau_jeton();
  if (!jeton) return erreur_api(500, "Impossible de créer la session : " + jeton.error());
  limiter_sessions_du_compte(etat, texte_champ(*compte, "id"), maintenant);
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
  appel.persister(etat);

  Json reponse = Json::object();
  reponse["ok"] = true;
  reponse["token"] = *jeton;
  reponse["compte"] = vue_publique(*compte);
  reponse["structure"] = etat.structure;
  reponse["revision"] = etat.revision;
  return {200, std::move(reponse)};
}

ReponseApi route_logout(WifiState& etat, const Appel& appel) {
  if (!appel.requete.jeton.empty()) revoquer_sessions(etat, sha256_hex(appel.requete.jeton));
  appel.persister(etat);
  Json reponse = Json::object();
  reponse["ok"] = true;
  return {200, std::move(reponse)};
}

}  // namespace zephal::lan
