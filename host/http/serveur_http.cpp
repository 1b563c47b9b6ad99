#include "http/serveur_http.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <span>
#include <system_error>
#include <vector>

namespace zephal::http {
namespace {

using reseau::Etat;
using reseau::Socket;

using Horloge = std::chrono::steady_clock;
using Instant = Horloge::time_point;

constexpr std::uint16_t kPortParDefaut = 47820;
constexpr int kPortsEssayes = 10;
constexpr auto kDelaiFermeture = 100ms;  // to let the client take the answer before the close

std::string erreur_systeme(int numero) { return reseau::texte_erreur(numero); }

int milliseconds_jusqua(Instant echeance, Instant maintenant) {
  auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(echeance - maintenant).count();
  return static_cast<int>(std::clamp<long long>(reste, 0, 60'000));
}

// Binds and listens; the system's error number otherwise.
std::expected<Socket, int> ecouter(std::uint16_t port) { return reseau::ecouter_tcp(port, kFileAttente); }

bool attendre(Socket fd, short evenement, int delai_ms) {
  reseau::Sondage sondage{fd, evenement};
  auto prets = reseau::sonder({&sondage, 1}, delai_ms);
  return prets && *prets > 0;
}

// Writes every piece, waiting at most `delai` each time the client takes
// nothing. Failures end the answer; the socket is closed by the caller anyway.
void ecrire_tout(Socket fd, std::string_view tete, std::string_view corps, std::chrono::milliseconds delai) {
  std::array<std::string_view, 2> morceaux{tete, corps};
  std::span<std::string_view> reste(morceaux);
  while (!reste.empty()) {
    if (reste.front().empty()) {
      reste = reste.subspan(1);
      continue;
    }
    reseau::Transfert envoi = reseau::envoyer(fd, reste);
    if (envoi.etat == Etat::Fait && envoi.octets > 0) {
      for (std::size_t envoye = envoi.octets; envoye > 0 && !reste.empty();) {
        std::size_t pris = std::min(envoye, reste.front().size());
        reste.front().remove_prefix(pris);
        envoye -= pris;
        if (reste.front().empty()) reste = reste.subspan(1);
      }
      continue;
    }
    if (envoi.etat == Etat::Interrompu) continue;
    if (envoi.etat == Etat::Attente) {
      reseau::Sondage attente{fd, reseau::kEcrire};
      auto pret = reseau::sonder({&attente, 1}, static_cast<int>(delai.count()));
      if (pret && *pret > 0 && (attente.resultats & reseau::kEcrire)) continue;
      if (!pret && reseau::est_interruption(pret.error())) continue;
    }
    return;
  }
}

// Closing with unread bytes from the client would reset the connection and could
// destroy the answer in flight: end our side first and let the client finish.
void terminer_envoi(Socket fd) {
  reseau::couper(fd, reseau::Sens::Envoi);
  Instant echeance = Horloge::now() + kDelaiFermeture;
  char poubelle[kTailleMorceau];
  while (true) {
    reseau::Transfert lecture = reseau::recevoir(fd, poubelle, sizeof poubelle);
    if (lecture.etat == Etat::Fait) continue;
    if (lecture.etat == Etat::Fin || lecture.etat == Etat::Erreur) return;
    Instant maintenant = Horloge::now();
    if (maintenant >= echeance) return;
    attendre(fd, reseau::kLire, milliseconds_jusqua(echeance, maintenant));
  }
}

void envoyer_et_fermer(Socket fd, const ReponseHttp& reponse, SuiviConnexions& suivi,
                       std::chrono::milliseconds delai_ecriture) {
  ecrire_tout(fd, serialiser_entete(reponse), reponse.octets_corps(), delai_ecriture);
  terminer_envoi(fd);
  suivi.fermer(fd);
}

void servir(Socket fd, const RequeteHttp& requete, const Repondeur& repondeur, SuiviConnexions& suivi,
            std::chrono::milliseconds delai_ecriture) {
  ReponseHttp reponse;
  try {
    reponse = repondeur(requete);
  } catch (const std::exception&) {
    reponse = reponse_erreur(500, "Erreur interne du serveur Wi-Fi local.");
  }
  envoyer_et_fermer(fd, reponse, suivi, delai_ecriture);
}

enum class Avancement { EnCours, Complete, Abandonnee };

// A connection whose request is being received by the accept thread.
struct ConnexionEnLecture {
  Socket fd;
  std::string adresse;                  // the client's IPv4 address
  Instant echeance;                     // the whole request
  Instant derniere_lecture;             // the last byte received
  std::string tampon;                   // the header block being received
  std::optional<RequeteHttp> requete;   // once the header block is parsed
  std::optional<std::size_t> a_garder;  // body bytes kept, once the route's budget is known
  std::string corps;                    // the kept body bytes
  std::size_t corps_recu = 0;           // body bytes received, kept or dropped
  bool admise = false;                  // its body has its memory reserved
  Avancement avancement = Avancement::EnCours;
  // The answer of a header block refused for its framing, sent instead of the route's.
  std::optional<ReponseHttp> refus;
  std::size_t taille_max_corps;  // the server's
  std::chrono::milliseconds delai_lecture;

  ConnexionEnLecture(Socket fd_accepte, std::string adresse_client, Instant arrivee, std::size_t taille_max,
                     const LimitesServeur& limites)
      : fd(fd_accepte),
        adresse(std::move(adresse_client)),
        echeance(arrivee + limites.delai_requete),
        derniere_lecture(arrivee),
        taille_max_corps(taille_max),
        delai_lecture(limites.delai_lecture) {}

  bool corps_complet() const { return corps_recu >= requete->longueur_contenu; }
  // Body bytes may be read: the budget is known and the memory reserved.
  bool lit_corps() const { return requete && a_garder && admise; }

  void recevoir_corps(std::string_view octets) {
    corps_recu += octets.size();
    std::size_t place = *a_garder > corps.size() ? *a_garder - corps.size() : 0;
    corps.append(octets.substr(0, place));
  }

  // Reads what the socket holds, without blocking.
  void lire(const BudgetCorps& budget) {
    char morceau[kTailleMorceau];
    for (std::size_t ce_tour = 0; avancement == Avancement::EnCours && ce_tour < kLectureParTour;
         ce_tour += sizeof morceau) {
      if (requete && !lit_corps()) return;  // the body waits for its budget or its memory
      reseau::Transfert lecture = reseau::recevoir(fd, morceau, sizeof morceau);
      if (lecture.etat == Etat::Interrompu) continue;
      if (lecture.etat == Etat::Attente) return;
      if (lecture.etat != Etat::Fait || lecture.octets == 0) {
        // The client stopped: a body ends early, a header block is lost.
        avancement = requete ? Avancement::Complete : Avancement::Abandonnee;
        return;
      }
      derniere_lecture = Horloge::now();
      std::string_view recus(morceau, lecture.octets);
      if (requete) {
        recevoir_corps(recus);
      } else {
        tampon.append(recus);
        auto longueur = longueur_entete(tampon);
        if (!longueur) {
          if (longueur.error() != RejetRequete::EnteteInacheve) avancement = Avancement::Abandonnee;
          continue;
        }
        auto analysee = analyser_entete(std::string_view(tampon).substr(0, *longueur), taille_max_corps);
        if (!analysee) {
          if (auto cadrage = refus_cadrage(analysee.error())) {
            refus = reponse_erreur(cadrage->statut, cadrage->message);
            avancement = Avancement::Complete;
          } else {
            avancement = Avancement::Abandonnee;
          }
          return;
        }
        requete = std::move(*analysee);
        requete->adresse_client = adresse;
        // What came with the header block is the start of the body; it is cut
        // to the budget once the budget is known.
        corps = tampon.substr(*longueur);
        corps_recu = corps.size();
        tampon = std::string();
        fixer_budget(budget);
        return;  // the rest of the body, once its memory is reserved
      }
      if (corps_complet()) avancement = Avancement::Complete;
    }
  }

  // Once the header block is parsed: the route's budget (asked until the state
  // answers), the body already received cut to it.
  void fixer_budget(const BudgetCorps& budget) {
    if (!requete || a_garder) return;
    std::optional<std::size_t> octets = budget ? budget(*requete) : std::optional<std::size_t>(taille_max_corps);
    if (!octets) return;
    a_garder = std::min(*octets, requete->longueur_contenu);
    if (corps.size() > *a_garder) corps.resize(*a_garder);
    if (corps_complet()) avancement = Avancement::Complete;
  }

  void verifier_delais(Instant maintenant) {
    if (avancement != Avancement::EnCours) return;
    if (maintenant >= echeance) {
      avancement = Avancement::Abandonnee;
    } else if (maintenant - derniere_lecture >= delai_lecture) {
      avancement = requete && a_garder ? Avancement::Complete : Avancement::Abandonnee;
    }
  }

  RequeteHttp requete_complete() && {
    RequeteHttp resultat = std::move(*requete);
    resultat.corps = std::move(corps);
    return resultat;
  }
};

// Makes room for one more connection of `adresse` when it already has
// kConnexionsParAdresseMax being received: each is read once more (its request
// may have arrived meanwhile) and, still too many, the oldest is closed.
void faire_place_pour(std::vector<ConnexionEnLecture>& connexions, const std::string& adresse,
                      const BudgetCorps& budget, std::size_t par_adresse_max) {
  auto en_cours = [&] {
    return static_cast<std::size_t>(std::count_if(connexions.begin(), connexions.end(), [&](const auto& c) {
      return c.avancement == Avancement::EnCours && c.adresse == adresse;
    }));
  };
  if (en_cours() < par_adresse_max) return;
  for (ConnexionEnLecture& c : connexions) {
    if (c.avancement == Avancement::EnCours && c.adresse == adresse) c.lire(budget);
  }
  if (en_cours() < par_adresse_max) return;
  auto plus_ancienne = std::find_if(connexions.begin(), connexions.end(), [&](const auto& c) {
    return c.avancement == Avancement::EnCours && c.adresse == adresse;
  });
  reseau::fermer(plus_ancienne->fd);
  plus_ancienne->fd = reseau::kAucunSocket;
  plus_ancienne->avancement = Avancement::Abandonnee;
}

// All reading places are taken: the newcomer from `adresse` takes the place of
// the oldest connection of the address holding the most, when that address holds
// more than `adresse` does; false when it does not (the newcomer is refused).
bool prendre_place_du_plus_gourmand(std::vector<ConnexionEnLecture>& connexions, const std::string& adresse) {
  std::map<std::string_view, std::size_t> par_adresse;
  for (const ConnexionEnLecture& c : connexions) {
    if (c.avancement == Avancement::EnCours) ++par_adresse[c.adresse];
  }
  auto gourmande = std::max_element(par_adresse.begin(), par_adresse.end(),
                                    [](const auto& a, const auto& b) { return a.second < b.second; });
  if (gourmande == par_adresse.end()) return false;
  auto propre = par_adresse.find(adresse);
  std::size_t tenues = propre == par_adresse.end() ? 0 : propre->second;
  if (tenues + 1 >= gourmande->second) return false;
  std::string cible(gourmande->first);
  auto plus_ancienne = std::find_if(connexions.begin(), connexions.end(), [&](const auto& c) {
    return c.avancement == Avancement::EnCours && c.adresse == cible;
  });
  reseau::fermer(plus_ancienne->fd);
  plus_ancienne->fd = reseau::kAucunSocket;
  plus_ancienne->avancement = Avancement::Abandonnee;
  return true;
}

// Reads the bound port and makes the listening socket non-blocking (closed on failure).
std::expected<SocketEcoute, std::string> preparer_ecoute(Socket fd) {
  auto port = reseau::port_local(fd);
  if (!port) {
    reseau::fermer(fd);
    return std::unexpected("Adresse locale indisponible : " + erreur_systeme(port.error()));
  }
  if (auto non_bloquant = reseau::rendre_non_bloquant(fd); !non_bloquant) {
    reseau::fermer(fd);
    return std::unexpected("Configuration socket impossible : " + erreur_systeme(non_bloquant.error()));
  }
  return SocketEcoute{fd, *port};
}

}  // namespace

std::expected<SocketEcoute, std::string> ouvrir_socket_ecoute(std::uint16_t port_demande) {
  std::uint32_t premier = port_demande == 0 ? kPortParDefaut : port_demande;
  std::expected<Socket, int> fd = std::unexpected(0);
  for (std::uint32_t port = premier; port < premier + kPortsEssayes && port <= 65535 && !fd; ++port) {
    fd = ecouter(static_cast<std::uint16_t>(port));
  }
  if (!fd) fd = ecouter(0);
  if (!fd) return std::unexpected("Impossible d'ouvrir le port Wi-Fi local : " + erreur_systeme(fd.error()));
  return preparer_ecoute(*fd);
}

std::expected<SocketEcoute, std::string> ouvrir_socket_boucle_locale(std::uint16_t port) {
  auto fd = reseau::ecouter_tcp(port, kFileAttente, reseau::kBoucleLocale);
  if (!fd) {
    return std::unexpected("Impossible d'ouvrir le port local " + std::to_string(port) + " : " +
                           erreur_systeme(fd.error()));
  }
  return preparer_ecoute(*fd);
}

bool SuiviConnexions::ajouter(Socket fd) {
  std::lock_guard verrou(verrou_);
  if (sockets_.size() >= kConnexionsServiesMax) return false;
  sockets_.insert(fd);
  return true;
}

void SuiviConnexions::fermer(Socket fd) {
  // Closed under the lock, so that couper_et_attendre never touches a number that
  // the system has already given to another socket.
  std::lock_guard verrou(verrou_);
  reseau::fermer(fd);
  sockets_.erase(fd);
  if (sockets_.empty()) vide_.notify_all();
}

std::size_t SuiviConnexions::nombre() const {
  std::lock_guard verrou(verrou_);
  return sockets_.size();
}

void SuiviConnexions::couper_et_attendre() {
  std::unique_lock verrou(verrou_);
  for (Socket fd : sockets_) reseau::couper(fd, reseau::Sens::Tout);
  vide_.wait(verrou, [&] { return sockets_.empty(); });
}

std::expected<std::unique_ptr<ServeurHttp>, std::string> ServeurHttp::lancer(
    SocketEcoute ecoute, std::shared_ptr<std::atomic<bool>> en_marche, std::shared_ptr<SuiviConnexions> suivi,
    Repondeur repondeur, BudgetCorps budget, std::size_t taille_max_corps, LimitesServeur limites) {
  std::unique_ptr<ServeurHttp> serveur(new ServeurHttp());
  serveur->budget_ = std::move(budget);
  serveur->taille_max_corps_ = std::min(taille_max_corps, kOctetsEnLectureMax);
  serveur->plafond_lecture_ = std::min(plafond_lecture(relever_limite_descripteurs()),
                                       std::max<std::size_t>(limites.connexions_en_lecture_max, 1));
  serveur->limites_ = limites;
  serveur->ecoute_ = ecoute.fd;
  serveur->en_marche_ = std::move(en_marche);
  serveur->suivi_ = std::move(suivi);
  serveur->repondeur_ = std::move(repondeur);
  auto reveil = reseau::Reveil::creer();
  if (!reveil) {
    return std::unexpected("Impossible de démarrer le serveur Wi-Fi local : " + erreur_systeme(reveil.error()));
  }
  serveur->reveil_ = std::move(*reveil);
  try {
    serveur->thread_ = std::thread([s = serveur.get()] { s->boucle(); });
  } catch (const std::system_error& e) {
    return std::unexpected("Impossible de démarrer le serveur Wi-Fi local : " + std::string(e.what()));
  }
  return serveur;
}

ServeurHttp::~ServeurHttp() {
  arreter();
  if (ecoute_ != reseau::kAucunSocket) reseau::fermer(ecoute_);
}

void ServeurHttp::arreter() {
  if (!thread_.joinable()) return;
  reveil_->signaler();
  thread_.join();
}

std::size_t relever_limite_descripteurs() { return reseau::relever_limite_descripteurs(kConnexionsEnLectureMax); }

std::size_t plafond_lecture(std::size_t limite_descripteurs) {
  constexpr std::size_t kMinimum = 16;
  std::size_t autres = kConnexionsServiesMax + kDescripteursReserves;
  std::size_t reste = limite_descripteurs > autres ? limite_descripteurs - autres : 0;
  return std::clamp(reste, kMinimum, kConnexionsEnLectureMax);
}

void ServeurHttp::boucle() {
  std::vector<ConnexionEnLecture> connexions;
  std::vector<reseau::Sondage> attentes;
  Instant reprise_accept = Horloge::now();

  while (en_marche_->load()) {
    Instant maintenant = Horloge::now();
    bool accepter = maintenant >= reprise_accept;
    Instant prochain = maintenant + (accepter ? std::chrono::duration_cast<Horloge::duration>(kPauseAccept)
                                              : reprise_accept - maintenant);
    attentes.clear();
    attentes.push_back({reveil_->a_sonder(), reseau::kLire});
    attentes.push_back({accepter ? ecoute_ : reseau::kAucunSocket, reseau::kLire});
    std::size_t reserve = 0;
    for (const ConnexionEnLecture& c : connexions) reserve += c.admise ? *c.a_garder : 0;
    for (ConnexionEnLecture& c : connexions) {
      // Header blocks are small (kTailleMaxEntete) and always read; a body once
      // its route's budget is known and the bytes it keeps fit in memory, in
      // arrival order. A client is not silent while we do not read.
      c.fixer_budget(budget_);
      if (c.requete && c.a_garder && !c.admise && reserve + *c.a_garder <= kOctetsEnLectureMax) {
        c.admise = true;
        c.corps.reserve(*c.a_garder);
        reserve += *c.a_garder;
      }
      bool lire = c.avancement == Avancement::EnCours && (!c.requete || c.lit_corps());
      if (!lire) c.derniere_lecture = maintenant;
      attentes.push_back({c.fd, static_cast<short>(lire ? reseau::kLire : 0)});
      // A request waiting for its budget asks again at the next pause.
      prochain = std::min({prochain, c.echeance, c.derniere_lecture + limites_.delai_lecture});
    }
    auto prets = reseau::sonder(attentes, milliseconds_jusqua(prochain, maintenant) + 1);
    if (!prets && !reseau::est_interruption(prets.error())) {
      std::this_thread::sleep_for(kPauseErreurAccept);
      continue;
    }
    if (attentes[0].resultats != 0) reveil_->vider();
    if (!en_marche_->load()) break;

    for (std::size_t i = 0; i < connexions.size(); ++i) {
      // Waiting bodies are not read, even when the poll reports a hang-up.
      if (attentes[i + 2].resultats != 0 && attentes[i + 2].evenements != 0) connexions[i].lire(budget_);
    }
    // Every connection waiting is taken before the next pause.
    if (attentes[1].resultats != 0) {
      while (true) {
        reseau::Acceptation acceptee = reseau::accepter(ecoute_);
        if (acceptee.etat == Etat::Fait) {
          faire_place_pour(connexions, acceptee.adresse, budget_, limites_.connexions_par_adresse_max);
          std::size_t en_cours = static_cast<std::size_t>(std::count_if(
              connexions.begin(), connexions.end(), [](const auto& c) { return c.avancement == Avancement::EnCours; }));
          if (en_cours >= plafond_lecture_ && !prendre_place_du_plus_gourmand(connexions, acceptee.adresse)) {
            reseau::fermer(acceptee.socket);
            continue;
          }
          connexions.emplace_back(acceptee.socket, std::move(acceptee.adresse), Horloge::now(), taille_max_corps_,
                                  limites_);
          // A request usually follows its connection at once: read now, it is
          // answered in this turn instead of the next.
          connexions.back().lire(budget_);
          continue;
        }
        if (acceptee.etat == Etat::Interrompu) continue;
        if (acceptee.etat != Etat::Attente) reprise_accept = Horloge::now() + kPauseErreurAccept;
        break;
      }
    }

    maintenant = Horloge::now();
    std::vector<ConnexionEnLecture> restantes;
    std::vector<ConnexionEnLecture> completes;
    restantes.reserve(connexions.size());
    for (ConnexionEnLecture& c : connexions) {
      c.verifier_delais(maintenant);
      if (c.avancement == Avancement::EnCours) {
        restantes.push_back(std::move(c));
      } else if (c.avancement == Avancement::Abandonnee || !suivi_->ajouter(c.fd)) {
        if (c.fd != reseau::kAucunSocket) reseau::fermer(c.fd);
      } else {
        completes.push_back(std::move(c));
      }
    }
    connexions = std::move(restantes);
    // Counted before any answer leaves: a client that has its answer finds its
    // connection no longer counted as being received.
    en_lecture_.store(connexions.size());
    for (ConnexionEnLecture& c : completes) {
      Socket fd = c.fd;
      auto delai = limites_.delai_ecriture;
      // The suivi outlives the task: its end waits for its threads.
      bool confiee =
          c.refus ? suivi_->confier([fd, refus = std::move(*c.refus), suivi = suivi_.get(), delai] {
            envoyer_et_fermer(fd, refus, *suivi, delai);
          })
                  : suivi_->confier([fd, requete = std::move(c).requete_complete(), repondeur = repondeur_,
                                     suivi = suivi_.get(), delai] { servir(fd, requete, repondeur, *suivi, delai); });
      // No thread for this one: it is closed unanswered and the server goes on.
      if (!confiee) suivi_->fermer(fd);
    }
  }

  for (const ConnexionEnLecture& c : connexions) {
    if (c.fd != reseau::kAucunSocket) reseau::fermer(c.fd);
  }
  en_lecture_.store(0);
  reseau::fermer(ecoute_);
  ecoute_ = reseau::kAucunSocket;
}

}  // namespace zephal::http
