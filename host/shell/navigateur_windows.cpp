// The browser shell's browser on Windows: found where Edge, Chrome and Chromium
// install themselves, started with CreateProcessW (no command interpreter).
#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/utf16_windows.h"
#include "shell/navigateur.h"

namespace zephal::shell::navigateur {
namespace {

// Converts UTF-8 text to the UTF-16 form the wide Windows calls take.
std::wstring large(std::string_view utf8) { return platform::utf16(utf8); }

std::string message_systeme(DWORD code) { return platform::texte_systeme(code, "erreur " + std::to_string(code)); }

std::optional<std::filesystem::path> variable(const wchar_t* nom) {
  const wchar_t* valeur = ::_wgetenv(nom);
  // An unset or empty variable gives nothing, so the caller skips that location instead of joining
  // an empty base into a relative path such as "Microsoft\Edge\Application\msedge.exe".
  if (valeur == nullptr || *valeur == L'\0') return std::nullopt;
  return std::filesystem::path(valeur);
}

// The path an installer registered under App Paths (per user first).
std::optional<std::filesystem::path> chemin_enregistre(const wchar_t* programme) {
  const std::wstring cle = std::wstring(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\") + programme;
  // Per-user registration is read before the machine-wide one, so it wins when both exist.
  for (HKEY racine : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    // Declared inside the loop so each root starts with a zeroed buffer and a full size, since
    // RegGetValueW rewrites taille, which counts bytes rather than characters.
    wchar_t valeur[MAX_PATH * 2] = {};
    DWORD taille = sizeof valeur;
    // A null value name reads the key's default value, and RRF_RT_REG_SZ accepts only a plain
    // string; a missing key, another type or a value too long for the buffer fails, and the next
    // root is tried.
    if (::RegGetValueW(racine, cle.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, valeur, &taille) == ERROR_SUCCESS) {
      std::filesystem::path chemin(valeur);
      std::error_code erreur;
      // A registered path counts only if it names an existing regular file; the error_code
      // overload turns a filesystem error into "not found" instead of an exception.
      if (std::filesystem::is_regular_file(chemin, erreur)) return chemin;
    }
  }
  return std::nullopt;
}

class ProcessusWindows final : public Processus {
 public:
  explicit ProcessusWindows(HANDLE processus) : processus_(processus) {}
  // The object owns the process handle and closes it once, which is why copying is deleted.
  ~ProcessusWindows() override { ::CloseHandle(processus_); }
  ProcessusWindows(const ProcessusWindows&) = delete;
  ProcessusWindows& operator=(const ProcessusWindows&) = delete;

  std::expected<int, std::string> attendre_fin() override {
    // Blocks with no timeout until the process has ended.
    if (::WaitForSingleObject(processus_, INFINITE) != WAIT_OBJECT_0) {
      return std::unexpected(message_systeme(::GetLastError()));
    }
    DWORD code = 0;
    if (!::GetExitCodeProcess(processus_, &code)) return std::unexpected(message_systeme(::GetLastError()));
    // The DWORD exit code is converted to int, so codes above INT_MAX come back negative
    // (0xC0000005 becomes -1073741819).
    return static_cast<int>(code);
  }

 private:
  HANDLE processus_;
};

}  // namespace

std::optional<std::filesystem::path> trouver() {
  struct Installation {
    const wchar_t* dossier;  // environment variable of the base folder
    const wchar_t* chemin;
  };
  // Edge, then Chrome, then Chromium; machine-wide, then per user.
  constexpr Installation kInstallations[] = {
      {L"ProgramFiles(x86)", L"Microsoft\\Edge\\Application\\msedge.exe"},
      {L"ProgramFiles", L"Microsoft\\Edge\\Application\\msedge.exe"},
      {L"LOCALAPPDATA", L"Microsoft\\Edge\\Application\\msedge.exe"},
      {L"ProgramFiles", L"Google\\Chrome\\Application\\chrome.exe"},
      {L"ProgramFiles(x86)", L"Google\\Chrome\\Application\\chrome.exe"},
      {L"LOCALAPPDATA", L"Google\\Chrome\\Application\\chrome.exe"},
      {L"LOCALAPPDATA", L"Chromium\\Application\\chrome.exe"},
  };
  // Search order: Edge's registration, then the fixed folders, then Chrome's registration; nothing
  // found gives nullopt.
  if (auto edge = chemin_enregistre(L"msedge.exe")) return edge;
  for (const Installation& installation : kInstallations) {
    auto base = variable(installation.dossier);
    if (!base) continue;
    // With ProgramFiles(x86) set to "C:\Program Files (x86)", the first candidate is "C:\Program
    // Files (x86)\Microsoft\Edge\Application\msedge.exe".
    std::filesystem::path candidat = *base / installation.chemin;
    std::error_code erreur;
    if (std::filesystem::is_regular_file(candidat, erreur)) return candidat;
  }
  return chemin_enregistre(L"chrome.exe");
}

std::expected<std::unique_ptr<Processus>, std::string> lancer(const std::filesystem::path& programme,
                                                              const std::vector<std::string>& arguments) {
  // The child receives this single string and splits it itself, so the program's own quoted path
  // must come first, as argument zero.
  std::string ligne = citer_argument_windows(programme.string());
  for (const std::string& argument : arguments) {
    ligne += ' ';
    ligne += citer_argument_windows(argument);
  }
  // CreateProcessW may write into its command-line buffer, so it gets the mutable data() of a
  // local wide string and not a literal.
  std::wstring ligne_large = large(ligne);
  STARTUPINFOW demarrage{};
  demarrage.cb = sizeof demarrage;
  PROCESS_INFORMATION processus{};
  // The explicit application name means the executable is not searched for from the command line's
  // first token; handles are not inherited, and the environment and current folder are the
  // caller's.
  if (!::CreateProcessW(programme.wstring().c_str(), ligne_large.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &demarrage, &processus)) {
    return std::unexpected(message_systeme(::GetLastError()));
  }
  ::CloseHandle(processus.hThread);
  return std::make_unique<ProcessusWindows>(processus.hProcess);
}

std::expected<void, std::string> rendre_dossier_prive(const std::filesystem::path& dossier) {
  std::error_code erreur;
  // Creates missing parent folders too; a folder that already exists is not an error.
  std::filesystem::create_directories(dossier, erreur);
  if (erreur) return std::unexpected("dossier de lancement inutilisable (" + erreur.message() + ")");
  return {};
}

// On this platform the file gets no separate treatment, and success is returned as is.
std::expected<void, std::string> rendre_fichier_prive(const std::filesystem::path&) { return {}; }

// Blocks the calling thread until standard input reports its end (a read of zero bytes) or a read
// fails, discarding whatever arrives; without a standard input it returns at once.
void attendre_fin_entree_standard() {
  HANDLE entree = ::GetStdHandle(STD_INPUT_HANDLE);
  if (entree == nullptr || entree == INVALID_HANDLE_VALUE) return;
  char tampon[256];
  DWORD lus = 0;
  while (::ReadFile(entree, tampon, sizeof tampon, &lus, nullptr) && lus > 0) {
  }
}

}  // namespace zephal::shell::navigateur
