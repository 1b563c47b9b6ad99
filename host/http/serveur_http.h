#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "http/fils_reponse.h"
#include "http/reponse_http.h"
#include "http/requete_http.h"
#include "http/reseau.h"

// The HTTP/1.1 server under the LAN host and the browser shell, on the socket seam (http/reseau.h): one request per
// connection, one answer, then the connection is closed.
//
// One thread (the accept thread) accepts connections and reads their requests
// with poll(), so a connection that sends slowly or nothing costs a socket, not a
// thread. A complete request goes to a thread of its own, taken from those kept
// for reuse, which computes the answer and writes it. Bodies are kept only up to their route's budget; the
// rest is read and dropped.
namespace zephal::http {

using namespace std::chrono_literals;

inline constexpr auto kPauseAccept = 30ms;                 // longest wait before the running flag is checked
inline constexpr auto kPauseErreurAccept = 60ms;           // after a failed accept (e.g. no file descriptor left)
inline constexpr auto kDelaiLecture = 5s;                  // without a byte from the client
inline constexpr auto kDelaiEcriture = 5s;                 // without the client taking a byte
inline constexpr auto kDelaiRequete = 10s;                 // to receive a whole request
inline constexpr std::size_t kConnexionsServiesMax = 128;  // requests answered at once
// Requests being received at once: at most this, and fewer when the process may
// not open that many descriptors (see plafond_lecture). When they are all taken,
// a newcomer from an address holding fewer takes the place of the oldest
// connection of the address holding the most: many addresses together cannot
// keep a phone out either.
inline constexpr std::size_t kConnexionsEnLectureMax = 1024;
// Requests being received from one client address: a further one closes that
// address's oldest, so that one device never locks the others out.
inline constexpr std::size_t kConnexionsParAdresseMax = 32;
// Descriptors left to the rest of the process (the owner's file saves, the state
// file, the web view) whatever the clients do.
inline constexpr std::size_t kDescripteursReserves = 256;
inline constexpr std::size_t kTailleMorceau = 4096;
// Bytes read from one connection before the others get their turn.
inline constexpr std::size_t kLectureParTour = 256 * 1024;
// Memory for request bodies being received: a body is read once its announced
// length fits in what is left, otherwise it waits (the client's TCP window
// closes) until earlier requests are answered. 1024 clients sending 4 MiB each
// must not take 4 GiB, and every admitted body can complete.
inline constexpr std::size_t kOctetsEnLectureMax = 64 * 1024 * 1024;
inline constexpr int kFileAttente = 1024;  // listen() backlog

// The time limits and connection caps of one server; the defaults are the named
// constants above. Tests give shorter delays so that a slow client is dropped
// in a fraction of a second, and smaller caps.
struct LimitesServeur {
  std::chrono::milliseconds delai_lecture = kDelaiLecture;
  std::chrono::milliseconds delai_ecriture = kDelaiEcriture;
  std::chrono::milliseconds delai_requete = kDelaiRequete;
  std::size_t connexions_en_lecture_max = kConnexionsEnLectureMax;
  std::size_t connexions_par_adresse_max = kConnexionsParAdresseMax;
};

// Answers one complete request; called on the connection's own thread.
using Repondeur = std::function<ReponseHttp(const RequeteHttp&)>;
// Body bytes to keep once the header block is read (the rest is read and
// dropped); nothing to be asked again at the next turn. Called on the accept
// thread: it must not block.
using BudgetCorps = std::function<std::optional<std::size_t>(const RequeteHttp&)>;

struct SocketEcoute {
  reseau::Socket fd = reseau::kAucunSocket;
  std::uint16_t port = 0;
};

// Listens on 0.0.0.0: the requested port (47820 for 0) and the nine next ones,
// then any port the system gives. The socket is non-blocking. Fails with the
// French text shown to the owner.
std::expected<SocketEcoute, std::string> ouvrir_socket_ecoute(std::uint16_t port_demande);

// Raises the soft limit of open descriptors to the hard limit (once is enough,
// again is harmless) and returns the soft limit now in force.
std::size_t relever_limite_descripteurs();

// Requests received at once under a descriptor limit: what is left after the
// requests being answered and the reserve, within [16, kConnexionsEnLectureMax].
std::size_t plafond_lecture(std::size_t limite_descripteurs);

// Listens on 127.0.0.1 only, on exactly that port (any free one for 0): the
// browser shell's socket, unreachable from the network.
std::expected<SocketEcoute, std::string> ouvrir_socket_boucle_locale(std::uint16_t port);

// The sockets being answered and the threads answering them, shared by every
// server of a runtime: it caps their number and lets the runtime's end cut them
// and wait for their answers.
class SuiviConnexions {
 public:
  bool ajouter(reseau::Socket fd);  // false when kConnexionsServiesMax are already answered
  void fermer(reseau::Socket fd);   // closes the socket and forgets it
  std::size_t nombre() const;
  void couper_et_attendre();
  // Runs an answer on a kept thread (see FilsReponse); false when none is given.
  bool confier(std::function<void()> reponse) { return fils_.confier(std::move(reponse)); }
  std::size_t fils() const { return fils_.fils(); }

 private:
  mutable std::mutex verrou_;
  std::condition_variable vide_;
  std::set<reseau::Socket> sockets_;
  // Last, so that it is destroyed first: its threads still call fermer().
  FilsReponse fils_{kConnexionsServiesMax};
};

class ServeurHttp {
 public:
  // Takes the listening socket (closed on failure too); the accept thread runs
  // while `en_marche` is true. Bodies longer than `taille_max_corps` (at most
  // kOctetsEnLectureMax, so that every body can be admitted) are cut to it.
  static std::expected<std::unique_ptr<ServeurHttp>, std::string> lancer(SocketEcoute ecoute,
                                                                         std::shared_ptr<std::atomic<bool>> en_marche,
                                                                         std::shared_ptr<SuiviConnexions> suivi,
                                                                         Repondeur repondeur, BudgetCorps budget = {},
                                                                         std::size_t taille_max_corps = kTailleMaxCorps,
                                                                         LimitesServeur limites = {});
  ~ServeurHttp();

  // Once `en_marche` is false: wakes the accept thread and waits for it; the
  // listening socket is closed on return. Requests being answered go on.
  void arreter();

  std::size_t connexions_en_lecture() const { return en_lecture_.load(); }

  ServeurHttp(const ServeurHttp&) = delete;
  ServeurHttp& operator=(const ServeurHttp&) = delete;

 private:
  ServeurHttp() = default;
  void boucle();

  reseau::Socket ecoute_ = reseau::kAucunSocket;
  std::optional<reseau::Reveil> reveil_;
  std::shared_ptr<std::atomic<bool>> en_marche_;
  std::shared_ptr<SuiviConnexions> suivi_;
  Repondeur repondeur_;
  BudgetCorps budget_;
  std::size_t taille_max_corps_ = kTailleMaxCorps;
  std::size_t plafond_lecture_ = kConnexionsEnLectureMax;
  LimitesServeur limites_;
  std::atomic<std::size_t> en_lecture_{0};
  std::thread thread_;
};

}  // namespace zephal::http
