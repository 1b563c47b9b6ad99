/*
 * Implements the platform seam for Linux: folders from XDG and HOME variables, three file writers
 * with different guarantees, opening targets through xdg-open without a shell, and random bytes
 * from getrandom. Paths and names pass through unchanged, and console handling only tests whether
 * standard error is a terminal.
 */
#include "platform/platform.h"
#include "platform/ouvreur_systeme.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <atomic>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

// The process environment, passed on so the spawned xdg-open sees the same variables.
extern char** environ;

namespace zephal::platform {
namespace {

// An unset variable and an empty one are both treated as absent.
std::optional<std::string> variable(const char* nom) {
  const char* valeur = std::getenv(nom);
  if (valeur == nullptr || *valeur == '\0') return std::nullopt;
  return std::string(valeur);
}

// Reads XDG_DOCUMENTS_DIR from the environment or from user-dirs.dirs, where it is
// written as XDG_DOCUMENTS_DIR="$HOME/Documents".
std::optional<std::filesystem::path> dossier_documents_xdg(const std::string& home) {
  // The environment value wins over the file and is taken as written, without $HOME expansion.
  if (auto direct = variable("XDG_DOCUMENTS_DIR")) return std::filesystem::path(*direct);
  std::filesystem::path config = variable("XDG_CONFIG_HOME").value_or(home + "/.config");
  std::ifstream fichier(config / "user-dirs.dirs");
  std::string ligne;
  const std::string cle = "XDG_DOCUMENTS_DIR=";
  while (std::getline(fichier, ligne)) {
    // rfind(cle, 0) tests for a prefix, so lines of other keys and comments are skipped.
    if (ligne.rfind(cle, 0) != 0) continue;
    std::string valeur = ligne.substr(cle.size());
    // Example: the line XDG_DOCUMENTS_DIR="$HOME/Documents" with home /home/a gives
    // "$HOME/Documents" here, then "/home/a/Documents" below.
    if (valeur.size() >= 2 && valeur.front() == '"' && valeur.back() == '"') {
      valeur = valeur.substr(1, valeur.size() - 2);
    }
    // Only a leading $HOME is expanded; other variables stay as text.
    if (valeur.rfind("$HOME", 0) == 0) valeur = home + valeur.substr(5);
    // An empty value or one naming home itself is not used, so the caller falls back to
    // $HOME/Documents.
    if (valeur.empty() || valeur == home || valeur == home + "/") return std::nullopt;
    return std::filesystem::path(valeur);
  }
  return std::nullopt;
}

std::expected<void, std::string> ouvrir_avec_xdg_open(const std::string& cible) {
  // Argument vector, no shell: "&" in a link stays a character of the link.
  const char* arguments[] = {"xdg-open", cible.c_str(), nullptr};
  pid_t pid = 0;
  // posix_spawnp searches PATH and returns its error number directly rather than through errno.
  int erreur = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(arguments), environ);
  if (erreur != 0) return std::unexpected(std::string(std::strerror(erreur)));
  // Not awaited by the caller. Only this child is reaped: waiting for any child
  // would steal the exit status of the web view's own helper processes.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return {};
}

std::string texte_errno() { return std::string(std::strerror(errno)); }

// write may store fewer bytes than asked, so the loop resumes after them; EINTR retries, any other
// error returns false with errno set.
bool ecrire_tout(int fd, std::string_view octets) {
  while (!octets.empty()) {
    ssize_t ecrits = ::write(fd, octets.data(), octets.size());
    if (ecrits < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    octets.remove_prefix(static_cast<std::size_t>(ecrits));
  }
  return true;
}

// Atomic so concurrent replacements in one process never share a temporary name.
std::atomic<unsigned> compteur_temporaires{0};

}  // namespace

std::optional<std::filesystem::path> dossier_documents() {
  auto home = variable("HOME");
  if (!home)
    return variable("XDG_DOCUMENTS_DIR").transform([](const std::string& s) { return std::filesystem::path(s); });
  if (auto xdg = dossier_documents_xdg(*home)) return xdg;
  return std::filesystem::path(*home) / "Documents";
}

std::optional<std::filesystem::path> dossier_donnees_locales() {
  if (auto xdg = variable("XDG_DATA_HOME")) return std::filesystem::path(*xdg);
  if (auto home = variable("HOME")) return std::filesystem::path(*home) / ".local" / "share";
  return std::nullopt;
}

std::filesystem::path dossier_temporaire() {
  if (auto tmp = variable("TMPDIR")) return std::filesystem::path(*tmp);
  return "/tmp";
}

std::expected<void, std::string> ecrire_fichier(const std::filesystem::path& chemin, std::string_view octets) {
  int fd = -1;
  do {
    // O_TRUNC empties an existing file before writing, so, unlike remplacer_fichier_atomiquement,
    // a failure midway leaves a partial file.
    fd = open(chemin.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::unexpected(texte_errno());
  std::size_t ecrit = 0;
  while (ecrit < octets.size()) {
    ssize_t n = write(fd, octets.data() + ecrit, octets.size() - ecrit);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string erreur = texte_errno();
      close(fd);
      return std::unexpected(erreur);
    }
    ecrit += static_cast<std::size_t>(n);
  }
  // A full disk may only show up when the file is closed.
  if (close(fd) != 0 && errno != EINTR) return std::unexpected(texte_errno());
  return {};
}

std::expected<Creation, std::string> creer_fichier_nouveau(const std::filesystem::path& chemin,
                                                           std::string_view octets) {
  int fd = -1;
  do {
    // O_EXCL makes the existence check and the creation one step, so a file made concurrently
    // yields NomPris instead of being overwritten.
    fd = open(chemin.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0)
    return errno == EEXIST ? std::expected<Creation, std::string>(Creation::NomPris) : std::unexpected(texte_errno());
  std::size_t ecrit = 0;
  while (ecrit < octets.size()) {
    ssize_t n = write(fd, octets.data() + ecrit, octets.size() - ecrit);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    ecrit += static_cast<std::size_t>(n);
  }
  const bool complet = ecrit == octets.size();
  // errno is read here, before close can change it.
  std::string erreur = complet ? std::string() : texte_errno();
  // A full disk may only show up when the file is closed.
  if (close(fd) != 0 && errno != EINTR && erreur.empty()) erreur = texte_errno();
  if (erreur.empty()) return Creation::Creee;
  // Only a file this call created is removed, since O_EXCL ensured none existed before.
  unlink(chemin.c_str());
  return std::unexpected(erreur);
}

std::expected<void, std::string> remplacer_fichier_atomiquement(const std::filesystem::path& chemin,
                                                                std::string_view octets) {
  std::filesystem::path temporaire = chemin;
  // Example: for state.json in process 4242, the third call writes state.json.tmp-4242-2 beside
  // it, on the same file system, so rename can replace it in one step.
  temporaire += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(compteur_temporaires++);
  int fd = ::open(temporaire.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return std::unexpected(texte_errno());
  // No fsync: it costs ~10 ms for every change of the LAN state, and the rename
  // already guarantees an old or a new file, never a torn one.
  bool ecrit = ecrire_tout(fd, octets);
  std::string erreur = ecrit ? std::string() : texte_errno();
  ::close(fd);
  // On failure errno still holds rename's error, read just below.
  if (ecrit && ::rename(temporaire.c_str(), chemin.c_str()) == 0) return {};
  if (ecrit) erreur = texte_errno();
  ::unlink(temporaire.c_str());
  return std::unexpected(erreur);
}

std::string texte_chemin(const std::filesystem::path& chemin) { return chemin.string(); }

// Linux accepts names such as "CON", so the name is returned as it is.
std::string nom_utilisable(std::string nom) { return nom; }

void attacher_console() {}

std::expected<void, std::string> ouvrir_avec_systeme(const std::string& cible) { return ouvrir_avec_xdg_open(cible); }

// Only a terminal on standard error counts; a redirection to a file does not.
bool erreurs_lues_en_console() { return ::isatty(STDERR_FILENO) == 1; }

std::expected<void, std::string> octets_aleatoires(std::span<std::uint8_t> destination) {
  std::size_t rempli = 0;
  while (rempli < destination.size()) {
    // getrandom may return fewer bytes than asked, so the loop continues; with flags 0 it blocks
    // until the system's random source is ready.
    ssize_t lu = getrandom(destination.data() + rempli, destination.size() - rempli, 0);
    if (lu < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(std::string(std::strerror(errno)));
    }
    rempli += static_cast<std::size_t>(lu);
  }
  return {};
}

}  // namespace zephal::platform
