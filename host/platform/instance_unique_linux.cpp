// One instance on Linux: a lock file decides who is first (flock is released by
// the system when the process dies, so a crash leaves nothing stale), and the
// first listens on a Unix socket beside it for later launches' activations.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/instance_unique.h"

namespace zephal::platform {
namespace {

// Each end compares one whole recv against these exact bytes, trailing newline included, so both
// sides must send them in a single piece.
constexpr std::string_view kDemande = "activer\n";
constexpr std::string_view kAccord = "ok\n";
// Pause between connection attempts; with kDelaiActivationMs at 3000, a later launch tries to
// connect at most about 150 times.
constexpr int kPauseConnexionMs = 20;

// Must be called right after the failing system call, before anything else can change errno.
std::string erreur_systeme(std::string_view quoi) { return std::string(quoi) + " : " + std::strerror(errno); }

// XDG_RUNTIME_DIR (the user's own, 0700), else a 0700 folder of this user in /tmp.
std::expected<std::filesystem::path, std::string> dossier_execution() {
  // Only an absolute value is taken; an empty or relative XDG_RUNTIME_DIR falls back to a per-user
  // folder in /tmp.
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg != nullptr && *xdg == '/')
    return std::filesystem::path(xdg);
  std::filesystem::path dossier = "/tmp/zephal-" + std::to_string(::getuid());
  // EEXIST is accepted because an earlier run may have made the folder; the checks below then
  // decide whether it can be used.
  if (::mkdir(dossier.c_str(), 0700) != 0 && errno != EEXIST)
    return std::unexpected(erreur_systeme("dossier d'exécution"));
  struct stat etat {};
  // lstat, not stat, so a symbolic link at this path is rejected rather than followed; the folder
  // must be a real directory owned by this user, with no group or other permission bits.
  if (::lstat(dossier.c_str(), &etat) != 0 || !S_ISDIR(etat.st_mode) || etat.st_uid != ::getuid() ||
      (etat.st_mode & 077) != 0) {
    return std::unexpected("dossier d'exécution " + dossier.string() + " non sûr");
  }
  return dossier;
}

// sun_path is a fixed array; a path that does not fit with its terminating NUL is refused rather
// than cut, since a cut name would address another socket.
std::expected<sockaddr_un, std::string> adresse_socket(const std::filesystem::path& chemin) {
  sockaddr_un adresse{};
  adresse.sun_family = AF_UNIX;
  const std::string texte = chemin.string();
  if (texte.size() >= sizeof adresse.sun_path) return std::unexpected("chemin de socket trop long : " + texte);
  std::memcpy(adresse.sun_path, texte.c_str(), texte.size() + 1);
  return adresse;
}

// True only when poll reports this descriptor ready for the requested event within the delay; a
// timeout, an error or only a hang-up gives false.
bool attendre(int descripteur, short evenement, int delai_ms) {
  pollfd attente{descripteur, evenement, 0};
  return ::poll(&attente, 1, delai_ms) == 1 && (attente.revents & evenement) != 0;
}

// A later launch: tells the first instance, and waits for its answer.
std::expected<void, std::string> transmettre_activation(const sockaddr_un& adresse) {
  // The deadline bounds only the connection attempts; once connected, the wait for the answer has
  // its own full delay.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDelaiActivationMs);
  while (true) {
    int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (client < 0) return std::unexpected(erreur_systeme("socket"));
    // The first instance may hold the lock but not listen yet: try again shortly.
    if (::connect(client, reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse) == 0) {
      char reponse[8] = {};
      const bool transmise =
          ::send(client, kDemande.data(), kDemande.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(kDemande.size()) &&
          attendre(client, POLLIN, kDelaiActivationMs) &&
          ::recv(client, reponse, sizeof reponse - 1, 0) == static_cast<ssize_t>(kAccord.size()) && kAccord == reponse;
      ::close(client);
      // A connection that was made but got no proper answer is not retried: the running instance
      // is taken as not responding.
      if (transmise) return {};
      break;
    }
    ::close(client);
    if (std::chrono::steady_clock::now() >= limite) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(kPauseConnexionMs));
  }
  return std::unexpected(std::string("l'instance déjà ouverte ne répond pas"));
}

// Owns the lock and listening descriptors handed over by prendre_instance_unique, plus a thread
// that answers activations until the guard is destroyed.
class GardeLinux final : public GardeInstance {
 public:
  GardeLinux(int verrou, int ecoute, std::filesystem::path socket, Activation activer)
      : verrou_(verrou), ecoute_(ecoute), socket_(std::move(socket)), activer_(std::move(activer)) {
    // The self-pipe lets the destructor wake the thread's endless poll; if it cannot be made, the
    // thread polls the listening socket alone.
    if (::pipe2(arret_, O_CLOEXEC) != 0) arret_[0] = arret_[1] = -1;
    fil_ = std::thread([this] { ecouter(); });
  }

  ~GardeLinux() override {
    // One byte on the pipe makes the thread's poll return so join can finish.
    if (arret_[1] >= 0) (void)!::write(arret_[1], "x", 1);
    if (fil_.joinable()) fil_.join();
    // Closed only after join, so the thread never polls a closed descriptor.
    for (int d : {arret_[0], arret_[1], ecoute_}) {
      if (d >= 0) ::close(d);
    }
    ::unlink(socket_.c_str());
    ::close(verrou_);  // releases the lock last: a new instance finds no socket of ours
  }

 private:
  void ecouter() {
    while (true) {
      pollfd attentes[2] = {{ecoute_, POLLIN, 0}, {arret_[0], POLLIN, 0}};
      // No timeout: the thread sleeps until a client or the stop pipe wakes it; with no pipe only
      // the socket is watched.
      if (::poll(attentes, arret_[0] >= 0 ? 2 : 1, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      // Any event on the stop pipe ends the thread, even when a client is also waiting.
      if (attentes[1].revents != 0) return;
      if ((attentes[0].revents & POLLIN) == 0) continue;
      // A failed accept is skipped so one bad connection does not end the listener.
      int client = ::accept4(ecoute_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      // Holds at most 15 bytes plus a NUL, so the comparison with kDemande sees a terminated
      // string; a short read or other text gets no answer, and the later launch reports no
      // response.
      char demande[16] = {};
      if (attendre(client, POLLIN, kDelaiActivationMs) &&
          ::recv(client, demande, sizeof demande - 1, 0) == static_cast<ssize_t>(kDemande.size()) &&
          kDemande == demande) {
        try {
          // Runs on this listener thread; the answer is sent only after activation returns, so the
          // later launch waits for it.
          activer_();
        } catch (...) {
          // An activation that fails leaves the running instance as it was.
        }
        (void)::send(client, kAccord.data(), kAccord.size(), MSG_NOSIGNAL);
      }
      ::close(client);
    }
  }

  int verrou_;
  int ecoute_;
  // Index 0 is polled by the thread, index 1 written by the destructor; both stay -1 when pipe2
  // failed.
  int arret_[2] = {-1, -1};
  std::filesystem::path socket_;
  Activation activer_;
  std::thread fil_;
};

}  // namespace

// Returns a guard when this process wins the lock, an empty pointer when the running instance took
// the activation, or an error text.
std::expected<std::unique_ptr<GardeInstance>, std::string> prendre_instance_unique(std::string_view nom,
                                                                                   Activation activer) {
  auto dossier = dossier_execution();
  if (!dossier) return std::unexpected(dossier.error());
  // The lock and the socket sit side by side in the runtime folder, both named after nom.
  const std::filesystem::path chemin_verrou = *dossier / (std::string(nom) + ".lock");
  const std::filesystem::path chemin_socket = *dossier / (std::string(nom) + ".sock");
  auto adresse = adresse_socket(chemin_socket);
  if (!adresse) return std::unexpected(adresse.error());

  // O_NOFOLLOW refuses a symbolic link as the lock file; its content is never used, only the lock
  // on it.
  int verrou = ::open(chemin_verrou.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (verrou < 0) return std::unexpected(erreur_systeme("verrou " + chemin_verrou.string()));
  // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK instead of waiting, which
  // marks this process as a later launch.
  if (::flock(verrou, LOCK_EX | LOCK_NB) != 0) {
    ::close(verrou);
    if (errno != EWOULDBLOCK) return std::unexpected(erreur_systeme("verrou " + chemin_verrou.string()));
    auto transmise = transmettre_activation(*adresse);
    if (!transmise) return std::unexpected(transmise.error());
    return std::unique_ptr<GardeInstance>();
  }
  // First: a socket left by a crashed instance is ours to replace.
  ::unlink(chemin_socket.c_str());
  // The socket is bound only while the lock is held, so two first instances never contend for the
  // same path.
  int ecoute = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (ecoute < 0 || ::bind(ecoute, reinterpret_cast<const sockaddr*>(&*adresse), sizeof *adresse) != 0 ||
      ::listen(ecoute, 8) != 0) {
    std::string erreur = erreur_systeme("socket " + chemin_socket.string());
    if (ecoute >= 0) ::close(ecoute);
    ::close(verrou);
    return std::unexpected(erreur);
  }
  // The guard takes ownership of both descriptors; its thread starts listening before this
  // returns.
  return std::make_unique<GardeLinux>(verrou, ecoute, chemin_socket, std::move(activer));
}

}  // namespace zephal::platform
