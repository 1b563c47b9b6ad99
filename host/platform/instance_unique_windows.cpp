// One instance on Windows: a named mutex of the session decides who is first (the
// system releases it when the process dies), and the first serves a local pipe
// for later launches' activations. The pipe's name carries the user's name,
// since pipes are machine-wide; remote clients are refused.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/instance_unique.h"
#include "platform/utf16_windows.h"

namespace zephal::platform {
namespace {

constexpr std::string_view kDemande = "activer\n";
constexpr std::string_view kAccord = "ok\n";
constexpr DWORD kTailleTampon = 64;
constexpr int kPauseConnexionMs = 20;

std::wstring nom_utilisateur() {
  wchar_t nom[257] = {};
  DWORD taille = 257;
  return ::GetUserNameW(nom, &taille) ? std::wstring(nom) : std::wstring(L"utilisateur");
}

std::string erreur_systeme(std::string_view quoi) {
  return std::string(quoi) + " (code " + std::to_string(::GetLastError()) + ")";
}

// A later launch: lets the first instance take the foreground, tells it, and
// waits for its answer.
std::expected<void, std::string> transmettre_activation(const std::wstring& tube) {
  ::AllowSetForegroundWindow(ASFW_ANY);
  const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDelaiActivationMs);
  while (true) {
    HANDLE client = ::CreateFileW(tube.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (client != INVALID_HANDLE_VALUE) {
      DWORD ecrits = 0;
      DWORD lus = 0;
      char reponse[8] = {};
      const bool transmise =
          ::WriteFile(client, kDemande.data(), static_cast<DWORD>(kDemande.size()), &ecrits, nullptr) &&
          ecrits == kDemande.size() && ::ReadFile(client, reponse, sizeof reponse - 1, &lus, nullptr) &&
          lus == kAccord.size() && kAccord == reponse;
      ::CloseHandle(client);
      if (transmise) return {};
      break;
    }
    // The first instance may hold the mutex but not serve its pipe yet, or be
    // answering another launch: try again shortly.
    if (std::chrono::steady_clock::now() >= limite) break;
    ::WaitNamedPipeW(tube.c_str(), kPauseConnexionMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(kPauseConnexionMs));
  }
  return std::unexpected(std::string("l'instance déjà ouverte ne répond pas"));
}

class GardeWindows final : public GardeInstance {
 public:
  GardeWindows(HANDLE mutex, std::wstring tube, HANDLE premiere_instance, Activation activer)
      : mutex_(mutex), tube_(std::move(tube)), activer_(std::move(activer)) {
    fil_ = std::thread([this, premiere_instance] { servir(premiere_instance); });
  }

  ~GardeWindows() override {
    arret_ = true;
    // Wakes the pipe's ConnectNamedPipe with a connection of our own.
    HANDLE reveil = ::CreateFileW(tube_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (fil_.joinable()) fil_.join();
    if (reveil != INVALID_HANDLE_VALUE) ::CloseHandle(reveil);
    ::ReleaseMutex(mutex_);
    ::CloseHandle(mutex_);
  }

 private:
  void servir(HANDLE instance) {
    while (!arret_ && instance != INVALID_HANDLE_VALUE) {
      const bool connecte = ::ConnectNamedPipe(instance, nullptr) || ::GetLastError() == ERROR_PIPE_CONNECTED;
      if (arret_) break;
      char demande[kTailleTampon] = {};
      DWORD lus = 0;
      if (connecte && ::ReadFile(instance, demande, kTailleTampon - 1, &lus, nullptr) && lus == kDemande.size() &&
          kDemande == demande) {
        try {
          activer_();
        } catch (...) {
          // An activation that fails leaves the running instance as it was.
        }
        DWORD ecrits = 0;
        ::WriteFile(instance, kAccord.data(), static_cast<DWORD>(kAccord.size()), &ecrits, nullptr);
        ::FlushFileBuffers(instance);
      }
      ::DisconnectNamedPipe(instance);
    }
    if (instance != INVALID_HANDLE_VALUE) ::CloseHandle(instance);
  }

  HANDLE mutex_;
  std::wstring tube_;
  Activation activer_;
  std::atomic<bool> arret_{false};
  std::thread fil_;
};

}  // namespace

std::expected<std::unique_ptr<GardeInstance>, std::string> prendre_instance_unique(std::string_view nom,
                                                                                   Activation activer) {
  const std::wstring nom_large = utf16(nom);
  const std::wstring tube = L"\\\\.\\pipe\\" + nom_large + L"-" + nom_utilisateur();
  HANDLE mutex = ::CreateMutexW(nullptr, TRUE, (L"Local\\" + nom_large).c_str());
  if (mutex == nullptr) return std::unexpected(erreur_systeme("verrou de l'instance"));
  if (::GetLastError() == ERROR_ALREADY_EXISTS) {
    ::CloseHandle(mutex);
    auto transmise = transmettre_activation(tube);
    if (!transmise) return std::unexpected(transmise.error());
    return std::unique_ptr<GardeInstance>();
  }
  // FILE_FLAG_FIRST_PIPE_INSTANCE: a pipe of this name made by another program
  // first makes this fail, rather than let it take our activations.
  HANDLE instance = ::CreateNamedPipeW(tube.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                       PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                                       kTailleTampon, kTailleTampon, 0, nullptr);
  if (instance == INVALID_HANDLE_VALUE) {
    std::string erreur = erreur_systeme("canal de l'instance");
    ::ReleaseMutex(mutex);
    ::CloseHandle(mutex);
    return std::unexpected(erreur);
  }
  return std::make_unique<GardeWindows>(mutex, tube, instance, std::move(activer));
}

}  // namespace zephal::platform
