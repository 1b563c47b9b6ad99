// The operating-system seam on Windows: Known Folders, UTF-16 paths at the
// system boundary, ShellExecuteExW (no command interpreter), BCryptGenRandom.
#include <windows.h>
#include <bcrypt.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/platform.h"
#include "platform/ouvreur_systeme.h"
#include "platform/utf16_windows.h"

namespace zephal::platform {
namespace {

// The system's own text for an error code, in the user's language.
std::string texte_erreur(DWORD code) { return texte_systeme(code, "erreur Windows " + std::to_string(code)); }

std::string derniere_erreur() { return texte_erreur(GetLastError()); }

std::optional<std::filesystem::path> dossier_connu(REFKNOWNFOLDERID dossier) {
  PWSTR chemin = nullptr;
  std::optional<std::filesystem::path> resultat;
  if (SUCCEEDED(SHGetKnownFolderPath(dossier, KF_FLAG_DEFAULT, nullptr, &chemin)) && chemin != nullptr) {
    resultat = std::filesystem::path(chemin);
  }
  CoTaskMemFree(chemin);
  return resultat;
}

std::optional<std::filesystem::path> variable(const wchar_t* nom) {
  std::array<wchar_t, 32768> valeur{};
  DWORD taille = GetEnvironmentVariableW(nom, valeur.data(), static_cast<DWORD>(valeur.size()));
  if (taille == 0 || taille >= valeur.size()) return std::nullopt;
  return std::filesystem::path(std::wstring(valeur.data(), taille));
}

std::expected<void, std::string> ecrire_dans(HANDLE fichier, std::string_view octets) {
  while (!octets.empty()) {
    DWORD ecrits = 0;
    DWORD morceau = static_cast<DWORD>(std::min<std::size_t>(octets.size(), 1u << 30));
    if (!WriteFile(fichier, octets.data(), morceau, &ecrits, nullptr)) return std::unexpected(derniere_erreur());
    octets.remove_prefix(ecrits);
  }
  return {};
}

std::expected<void, std::string> ecrire(const std::filesystem::path& chemin, std::string_view octets) {
  HANDLE fichier = CreateFileW(chemin.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (fichier == INVALID_HANDLE_VALUE) return std::unexpected(derniere_erreur());
  auto ecrit = ecrire_dans(fichier, octets);
  // A full disk may only show up when the file is closed.
  if (!CloseHandle(fichier) && ecrit) return std::unexpected(derniere_erreur());
  return ecrit;
}

std::atomic<unsigned> compteur_temporaires{0};

std::expected<void, std::string> ouvrir_avec_shell(const std::string& cible) {
  // The shell's file associations need COM on the calling thread.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  std::wstring fichier = utf16(cible);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  info.lpFile = fichier.c_str();
  info.nShow = SW_SHOWNORMAL;
  std::expected<void, std::string> resultat;
  if (!ShellExecuteExW(&info)) resultat = std::unexpected(derniere_erreur());
  if (SUCCEEDED(com)) CoUninitialize();
  return resultat;
}

// Device names that Windows opens as devices whatever the extension.
bool nom_de_peripherique(std::string_view nom) {
  std::string_view base = nom.substr(0, nom.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  std::string majuscules;
  for (char c : base) majuscules.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  for (std::string_view reserve : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (majuscules == reserve) return true;
  }
  return majuscules.size() == 4 && (majuscules.starts_with("COM") || majuscules.starts_with("LPT")) &&
         majuscules[3] >= '0' && majuscules[3] <= '9';
}

}  // namespace

// The Known Folder follows a Documents folder that the user or the organisation
// moved (another drive, a synchronised folder); the variables the Part names
// are the fallback when the shell cannot tell.
std::optional<std::filesystem::path> dossier_documents() {
  if (auto documents = dossier_connu(FOLDERID_Documents)) return documents;
  if (auto profil = variable(L"USERPROFILE")) return *profil / "Documents";
  return std::nullopt;
}

std::optional<std::filesystem::path> dossier_donnees_locales() {
  if (auto locales = dossier_connu(FOLDERID_LocalAppData)) return locales;
  return variable(L"LOCALAPPDATA");
}

std::filesystem::path dossier_temporaire() {
  std::array<wchar_t, MAX_PATH + 2> chemin{};
  DWORD taille = GetTempPathW(static_cast<DWORD>(chemin.size()), chemin.data());
  if (taille == 0 || taille >= chemin.size()) return std::filesystem::path(L"C:\\Windows\\Temp");
  return std::filesystem::path(std::wstring(chemin.data(), taille));
}

std::expected<void, std::string> ecrire_fichier(const std::filesystem::path& chemin, std::string_view octets) {
  return ecrire(chemin, octets);
}

std::expected<Creation, std::string> creer_fichier_nouveau(const std::filesystem::path& chemin,
                                                           std::string_view octets) {
  HANDLE fichier =
      CreateFileW(chemin.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (fichier == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) return Creation::NomPris;
    return std::unexpected(derniere_erreur());
  }
  auto ecrit = ecrire_dans(fichier, octets);
  // A full disk may only show up when the file is closed.
  if (!CloseHandle(fichier) && ecrit) ecrit = std::unexpected(derniere_erreur());
  if (ecrit) return Creation::Creee;
  DeleteFileW(chemin.c_str());
  return std::unexpected(ecrit.error());
}

std::expected<void, std::string> remplacer_fichier_atomiquement(const std::filesystem::path& chemin,
                                                                std::string_view octets) {
  std::filesystem::path temporaire = chemin;
  temporaire += L".tmp-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(compteur_temporaires++);
  if (auto ecrit = ecrire(temporaire, octets); !ecrit) {
    DeleteFileW(temporaire.c_str());
    return ecrit;
  }
  // MoveFileEx replaces the target in one step on NTFS; readers see the old or
  // the new file.
  if (!MoveFileExW(temporaire.c_str(), chemin.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    std::string erreur = derniere_erreur();
    DeleteFileW(temporaire.c_str());
    return std::unexpected(erreur);
  }
  return {};
}

std::string texte_chemin(const std::filesystem::path& chemin) { return utf8(chemin.native()); }

std::string nom_utilisable(std::string nom) {
  // Windows drops trailing spaces and dots: the name we report must be the one written.
  while (!nom.empty() && (nom.back() == ' ' || nom.back() == '.')) nom.pop_back();
  if (nom.empty()) return "_";
  if (nom_de_peripherique(nom)) nom.insert(0, 1, '_');
  return nom;
}

void attacher_console() {
  HANDLE sortie = GetStdHandle(STD_OUTPUT_HANDLE);
  if (sortie != nullptr && sortie != INVALID_HANDLE_VALUE) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  std::freopen("CONOUT$", "w", stdout);
  std::freopen("CONOUT$", "w", stderr);
  // Our texts are UTF-8 ("Erreur au démarrage…").
  SetConsoleOutputCP(CP_UTF8);
}

std::expected<void, std::string> ouvrir_avec_systeme(const std::string& cible) { return ouvrir_avec_shell(cible); }

bool erreurs_lues_en_console() {
  // A program of the graphical subsystem started from the Start menu has no
  // standard handles; from a console or with a redirection it has them.
  HANDLE erreurs = GetStdHandle(STD_ERROR_HANDLE);
  return erreurs != nullptr && erreurs != INVALID_HANDLE_VALUE;
}

std::expected<void, std::string> octets_aleatoires(std::span<std::uint8_t> destination) {
  std::size_t rempli = 0;
  while (rempli < destination.size()) {
    ULONG morceau = static_cast<ULONG>(std::min<std::size_t>(destination.size() - rempli, 1u << 30));
    NTSTATUS statut = BCryptGenRandom(nullptr, destination.data() + rempli, morceau, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (!BCRYPT_SUCCESS(statut)) return std::unexpected("BCryptGenRandom : erreur " + std::to_string(statut));
    rempli += morceau;
  }
  return {};
}

}  // namespace zephal::platform
