#include "lan/serveur_http.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>
#include <vector>

namespace zephal::lan {
namespace {

using Horloge = std::chrono::steady_clock;
using Instant = Horloge::time_point;

constexpr std::uint16_t kPortParDefaut = 47820;
constexpr int kPortsEssayes = 10;
constexpr auto kDelaiFermeture = 100ms;  // to let the client take the answer before the close

std::string erreur_systeme(int numero) { return std::strerror(numero); }

int milliseconds_jusqua(Instant echeance, Instant maintenant) {
  auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(echeance - maintenant).count();
  return static_cast<int>(std::clamp<long long>(reste, 0, 60'000));
}

// Binds and listens; the errno of the failure otherwise.
std::expected<int, int> ecouter(std::uint32_t adresse_ipv4, std::uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::unexpected(errno);
  // Lets a restart take the same port back while old connections are in TIME_WAIT;
  // it never lets two sockets listen on one port.
  int un = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &un, sizeof un);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(adresse_ipv4);
  adresse.sin_port = htons(port);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0 || ::listen(fd, kFileAttente) != 0) {
    int numero = errno;
    ::close(fd);
    return std::unexpected(numero);
  }
  return fd;
}

// Writes everything, waiting at most kDelaiEcriture each time the client takes
// nothing. Failures end the answer; the socket is closed by the caller anyway.
void ecrire_tout(int fd, std::string_view octets) {
  while (!octets.empty()) {
    ssize_t ecrits = ::send(fd, octets.data(), octets.size(), MSG_NOSIGNAL);
    if (ecrits > 0) {
      octets.remove_prefix(static_cast<std::size_t>(ecrits));
      continue;
    }
    if (ecrits < 0 && errno == EINTR) continue;
    if (ecrits < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd attente{fd, POLLOUT, 0};
      int pret = ::poll(&attente, 1, static_cast<int>(std::chrono::milliseconds(kDelaiEcriture).count()));
      if (pret > 0 && (attente.revents & POLLOUT)) continue;
      if (pret < 0 && errno == EINTR) continue;
    }
    return;
  }
}

// Closing with unread bytes from the client would reset the connection and could
// destroy the answer in flight: end our side first and let the client finish.
void terminer_envoi(int fd) {
  ::shutdown(fd, SHUT_WR);
  Instant echeance = Horloge::now() + kDelaiFermeture;
  char poubelle[kTailleMorceau];
  while (true) {
    ssize_t lus = ::recv(fd, poubelle, sizeof poubelle, 0);
    if (lus > 0) continue;
    if (lus == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return;
    Instant maintenant = Horloge::now();
    if (maintenant >= echeance) return;
    pollfd attente{fd, POLLIN, 0};
    ::poll(&attente, 1, milliseconds_jusqua(echeance, maintenant));
  }
}

void servir(int fd, RequeteHttp requete, Repondeur repondeur, std::shared_ptr<SuiviConnexions> suivi) {
  ReponseHttp reponse;
  try {
    reponse = repondeur(requete);
  } catch (const std::exception&) {
    reponse = reponse_erreur(500, "Erreur interne du serveur Wi-Fi local.");
  }
  ecrire_tout(fd, serialiser_reponse(reponse));
  terminer_envoi(fd);
  suivi->fermer(fd);
}

enum class Avancement { EnCours, Complete, Abandonnee };

// A connection whose request is being received by the accept thread.
struct ConnexionEnLecture {
  int fd;
  Instant echeance;          // the whole request
  Instant derniere_lecture;  // the last byte received
  std::string tampon;
  std::optional<RequeteHttp> requete;  // once the header block is parsed
  std::size_t taille_entete = 0;
  bool admise = false;  // its body has its memory reserved
  Avancement avancement = Avancement::EnCours;

  bool corps_complet() const { return tampon.size() - taille_entete >= requete->longueur_contenu; }

  // Reads what the socket holds, without blocking.
  void lire() {
    char morceau[kTailleMorceau];
    for (std::size_t ce_tour = 0; avancement == Avancement::EnCours && ce_tour < kLectureParTour;
         ce_tour += sizeof morceau) {
      ssize_t lus = ::recv(fd, morceau, sizeof morceau, 0);
      if (lus < 0 && errno == EINTR) continue;
      if (lus < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      if (lus <= 0) {
        // The client stopped: a body ends early, a header block is lost.
        avancement = requete ? Avancement::Complete : Avancement::Abandonnee;
        return;
      }
      derniere_lecture = Horloge::now();
      tampon.append(morceau, static_cast<std::size_t>(lus));
      if (!requete) {
        auto longueur = longueur_entete(tampon);
        if (!longueur) {
          if (longueur.error() != RejetRequete::EnteteInacheve) avancement = Avancement::Abandonnee;
          continue;
        }
        auto analysee = analyser_entete(std::string_view(tampon).substr(0, *longueur));
        if (!analysee) {
          avancement = Avancement::Abandonnee;
          return;
        }
        requete = std::move(*analysee);
        taille_entete = *longueur;
        if (!corps_complet()) {
          tampon.reserve(taille_entete + requete->longueur_contenu);
          return;  // the body waits for its memory
        }
      }
      if (corps_complet()) avancement = Avancement::Complete;
    }
  }

  void verifier_delais(Instant maintenant) {
    if (avancement != Avancement::EnCours) return;
    if (maintenant >= echeance) {
      avancement = Avancement::Abandonnee;
    } else if (maintenant - derniere_lecture >= kDelaiLecture) {
      avancement = requete ? Avancement::Complete : Avancement::Abandonnee;
    }
  }

  RequeteHttp requete_complete() && {
    RequeteHttp resultat = std::move(*requete);
    resultat.corps = tampon.substr(taille_entete, resultat.longueur_contenu);
    return resultat;
  }
};

// Reads the bound port and makes the listening socket non-blocking (closed on failure).
std::expected<SocketEcoute, std::string> preparer_ecoute(int fd) {
  sockaddr_in locale{};
  socklen_t taille = sizeof locale;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&locale), &taille) != 0) {
    int numero = errno;
    ::close(fd);
    return std::unexpected("Adresse locale indisponible : " + erreur_systeme(numero));
  }
  int drapeaux = ::fcntl(fd, F_GETFL);
  if (drapeaux < 0 || ::fcntl(fd, F_SETFL, drapeaux | O_NONBLOCK) != 0) {
    int numero = errno;
    ::close(fd);
    return std::unexpected("Configuration socket impossible : " + erreur_systeme(numero));
  }
  return SocketEcoute{fd, ntohs(locale.sin_port)};
}

}  // namespace

std::expected<SocketEcoute, std::string> ouvrir_socket_ecoute(std::uint16_t port_demande) {
  std::uint32_t premier = port_demande == 0 ? kPortParDefaut : port_demande;
  std::expected<int, int> fd = std::unexpected(0);
  for (std::uint32_t port = premier; port < premier + kPortsEssayes && port <= 65535 && !fd; ++port) {
    fd = ecouter(INADDR_ANY, static_cast<std::uint16_t>(port));
  }
  if (!fd) fd = ecouter(INADDR_ANY, 0);
  if (!fd) return std::unexpected("Impossible d'ouvrir le port Wi-Fi local : " + erreur_systeme(fd.error()));
  return preparer_ecoute(*fd);
}

std::expected<SocketEcoute, std::string> ouvrir_socket_boucle_locale(std::uint16_t port) {
  auto fd = ecouter(INADDR_LOOPBACK, port);
  if (!fd) {
    return std::unexpected("Impossible d'ouvrir le port local " + std::to_string(port) + " : " +
                           erreur_systeme(fd.error()));
  }
  return preparer_ecoute(*fd);
}

bool SuiviConnexions::ajouter(int fd) {
  std::lock_guard verrou(verrou_);
  if (sockets_.size() >= kConnexionsServiesMax) return false;
  sockets_.insert(fd);
  return true;
}

void SuiviConnexions::fermer(int fd) {
  // Closed under the lock, so that couper_et_attendre never touches a number that
  // the system has already given to another socket.
  std::lock_guard verrou(verrou_);
  ::close(fd);
  sockets_.erase(fd);
  if (sockets_.empty()) vide_.notify_all();
}

std::size_t SuiviConnexions::nombre() const {
  std::lock_guard verrou(verrou_);
  return sockets_.size();
}

void SuiviConnexions::couper_et_attendre() {
  std::unique_lock verrou(verrou_);
  for (int fd : sockets_) ::shutdown(fd, SHUT_RDWR);
  vide_.wait(verrou, [&] { return sockets_.empty(); });
}

std::expected<std::unique_ptr<ServeurHttp>, std::string> ServeurHttp::lancer(
    SocketEcoute ecoute, std::shared_ptr<std::atomic<bool>> en_marche, std::shared_ptr<SuiviConnexions> suivi,
    Repondeur repondeur) {
  std::unique_ptr<ServeurHttp> serveur(new ServeurHttp());
  serveur->ecoute_ = ecoute.fd;
  serveur->en_marche_ = std::move(en_marche);
  serveur->suivi_ = std::move(suivi);
  serveur->repondeur_ = std::move(repondeur);
  int reveil[2];
  if (::pipe2(reveil, O_NONBLOCK | O_CLOEXEC) != 0) {
    return std::unexpected("Impossible de démarrer le serveur Wi-Fi local : " + erreur_systeme(errno));
  }
  serveur->reveil_lecture_ = reveil[0];
  serveur->reveil_ecriture_ = reveil[1];
  try {
    serveur->thread_ = std::thread([s = serveur.get()] { s->boucle(); });
  } catch (const std::system_error& e) {
    return std::unexpected("Impossible de démarrer le serveur Wi-Fi local : " + std::string(e.what()));
  }
  return serveur;
}

ServeurHttp::~ServeurHttp() {
  arreter();
  if (ecoute_ >= 0) ::close(ecoute_);
  if (reveil_lecture_ >= 0) ::close(reveil_lecture_);
  if (reveil_ecriture_ >= 0) ::close(reveil_ecriture_);
}

void ServeurHttp::arreter() {
  if (!thread_.joinable()) return;
  char un = 1;
  [[maybe_unused]] ssize_t ignore = ::write(reveil_ecriture_, &un, 1);
  thread_.join();
}

void ServeurHttp::boucle() {
  std::vector<ConnexionEnLecture> connexions;
  std::vector<pollfd> attentes;
  Instant reprise_accept = Horloge::now();

  while (en_marche_->load()) {
    Instant maintenant = Horloge::now();
    bool accepter = maintenant >= reprise_accept;
    Instant prochain = maintenant + (accepter ? std::chrono::duration_cast<Horloge::duration>(kPauseAccept)
                                              : reprise_accept - maintenant);
    attentes.clear();
    attentes.push_back({reveil_lecture_, POLLIN, 0});
    attentes.push_back({accepter ? ecoute_ : -1, POLLIN, 0});
    std::size_t reserve = 0;
    for (const ConnexionEnLecture& c : connexions) reserve += c.admise ? c.requete->longueur_contenu : 0;
    for (ConnexionEnLecture& c : connexions) {
      // Header blocks are small (kTailleMaxEntete) and always read; bodies are
      // admitted in arrival order. A client is not silent while we do not read.
      if (c.requete && !c.admise && reserve + c.requete->longueur_contenu <= kOctetsEnLectureMax) {
        c.admise = true;
        reserve += c.requete->longueur_contenu;
      }
      bool lire = !c.requete || c.admise;
      if (!lire) c.derniere_lecture = maintenant;
      attentes.push_back({c.fd, static_cast<short>(lire ? POLLIN : 0), 0});
      prochain = std::min({prochain, c.echeance, c.derniere_lecture + kDelaiLecture});
    }
    int prets = ::poll(attentes.data(), attentes.size(), milliseconds_jusqua(prochain, maintenant) + 1);
    if (prets < 0 && errno != EINTR) {
      std::this_thread::sleep_for(kPauseErreurAccept);
      continue;
    }
    if (attentes[0].revents != 0) {
      char vide[64];
      while (::read(reveil_lecture_, vide, sizeof vide) > 0) {
      }
    }
    if (!en_marche_->load()) break;

    for (std::size_t i = 0; i < connexions.size(); ++i) {
      // Waiting bodies are not read, even when the poll reports a hang-up.
      if (attentes[i + 2].revents != 0 && attentes[i + 2].events != 0) connexions[i].lire();
    }
    // Every connection waiting is taken before the next pause.
    if (attentes[1].revents != 0) {
      while (true) {
        int fd = ::accept4(ecoute_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
          if (connexions.size() >= kConnexionsEnLectureMax) {
            ::close(fd);
            continue;
          }
          Instant arrivee = Horloge::now();
          connexions.push_back({fd, arrivee + kDelaiRequete, arrivee, {}, std::nullopt, 0, false, Avancement::EnCours});
          continue;
        }
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) reprise_accept = Horloge::now() + kPauseErreurAccept;
        break;
      }
    }

    maintenant = Horloge::now();
    std::vector<ConnexionEnLecture> restantes;
    restantes.reserve(connexions.size());
    for (ConnexionEnLecture& c : connexions) {
      c.verifier_delais(maintenant);
      if (c.avancement == Avancement::EnCours) {
        restantes.push_back(std::move(c));
      } else if (c.avancement == Avancement::Abandonnee || !suivi_->ajouter(c.fd)) {
        ::close(c.fd);
      } else {
        int fd = c.fd;
        try {
          std::thread(servir, fd, std::move(c).requete_complete(), repondeur_, suivi_).detach();
        } catch (const std::system_error&) {
          // No thread for this one: it is closed unanswered and the server goes on.
          suivi_->fermer(fd);
        }
      }
    }
    connexions = std::move(restantes);
    en_lecture_.store(connexions.size());
  }

  for (const ConnexionEnLecture& c : connexions) ::close(c.fd);
  en_lecture_.store(0);
  ::close(ecoute_);
  ecoute_ = -1;
}

}  // namespace zephal::lan
