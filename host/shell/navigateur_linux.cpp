// The browser shell's browser on Linux: found on PATH, started with posix_spawn.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "shell/navigateur.h"

extern char** environ;

namespace zephal::shell::navigateur {
namespace {

// In order of preference: the names under which distributions install them.
constexpr std::string_view kNoms[] = {
    "microsoft-edge", "microsoft-edge-stable", "google-chrome", "google-chrome-stable", "chromium", "chromium-browser",
};

class ProcessusLinux final : public Processus {
 public:
  explicit ProcessusLinux(pid_t pid) : pid_(pid) {}
  std::expected<int, std::string> attendre_fin() override {
    int etat = 0;
    while (::waitpid(pid_, &etat, 0) < 0) {
      if (errno != EINTR) return std::unexpected(std::string(std::strerror(errno)));
    }
    if (WIFSIGNALED(etat)) return std::unexpected("arrêté par le signal " + std::to_string(WTERMSIG(etat)));
    return WEXITSTATUS(etat);
  }

 private:
  pid_t pid_;
};

}  // namespace

std::optional<std::filesystem::path> trouver() {
  const char* chemin = std::getenv("PATH");
  std::string_view dossiers = chemin != nullptr ? chemin : "/usr/bin:/bin";
  for (std::string_view nom : kNoms) {
    std::string_view reste = dossiers;
    while (true) {
      auto fin = reste.find(':');
      std::string_view dossier = reste.substr(0, fin);
      if (!dossier.empty()) {
        std::filesystem::path candidat = std::filesystem::path(dossier) / nom;
        if (::access(candidat.c_str(), X_OK) == 0) return candidat;
      }
      if (fin == std::string_view::npos) break;
      reste.remove_prefix(fin + 1);
    }
  }
  return std::nullopt;
}

std::expected<std::unique_ptr<Processus>, std::string> lancer(const std::filesystem::path& programme,
                                                              const std::vector<std::string>& arguments) {
  std::vector<std::string> liste{programme.string()};
  liste.insert(liste.end(), arguments.begin(), arguments.end());
  // Chromium refuses to start as root with its sandbox: only then is it asked to
  // run without (a root session is already outside what the sandbox protects).
  if (::geteuid() == 0) liste.emplace_back("--no-sandbox");
  std::vector<char*> argv;
  for (std::string& argument : liste) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int erreur = ::posix_spawn(&pid, liste.front().c_str(), nullptr, nullptr, argv.data(), environ);
  if (erreur != 0) return std::unexpected(std::string(std::strerror(erreur)));
  return std::make_unique<ProcessusLinux>(pid);
}

std::expected<void, std::string> rendre_dossier_prive(const std::filesystem::path& dossier) {
  namespace fs = std::filesystem;
  std::error_code erreur;
  fs::create_directories(dossier, erreur);
  // Made private before anything is written in it; one that cannot be
  // (another owner, a file system without permissions) is not used.
  fs::permissions(dossier, fs::perms::owner_all, fs::perm_options::replace, erreur);
  if (erreur) return std::unexpected("dossier de lancement inutilisable (" + erreur.message() + ")");
  struct stat etat {};
  if (::stat(dossier.c_str(), &etat) != 0 || etat.st_uid != ::geteuid() || (etat.st_mode & 077) != 0) {
    return std::unexpected(std::string("dossier de lancement accessible à d'autres comptes"));
  }
  return {};
}

std::expected<void, std::string> rendre_fichier_prive(const std::filesystem::path& fichier) {
  if (::chmod(fichier.c_str(), 0600) != 0) {
    return std::unexpected("page de lancement impossible à protéger (" + std::string(std::strerror(errno)) + ")");
  }
  return {};
}

void attendre_fin_entree_standard() {
  char tampon[256];
  while (true) {
    ssize_t lus = ::read(STDIN_FILENO, tampon, sizeof tampon);
    if (lus == 0 || (lus < 0 && errno != EINTR)) return;
  }
}

}  // namespace zephal::shell::navigateur
