// The shell on Windows: a Win32 window with a Microsoft Edge WebView2 view.
//
// WebView2 objects live on this (the interface) thread, in a single-threaded
// COM apartment. Their completion and event handlers are small classes of our
// own (Gestionnaire below). Every COM pointer is held by a ComPtr, so that each
// reference taken by a call is released exactly once; every HRESULT is checked,
// and a failure while starting hands over to the browser shell (main.cpp).
#include <windows.h>
#include <objbase.h>
#include <shlwapi.h>
#include <wrl/client.h>

#include "WebView2.h"
#include "webview2_uuid.h"  // generated from the SDK header: __uuidof for its interfaces

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "platform/utf16_windows.h"
#include "shell/executeur_commandes.h"
#include "shell/protocole_assets.h"
#include "shell/shell.h"
#include "shell/shell_webview2.h"
#include "shell/webview2_logique.h"

namespace zephal::shell {
namespace {

using Microsoft::WRL::ComPtr;

constexpr UINT kMessageReponse = WM_APP + 1;
constexpr UINT kMessageAvisRechargement = WM_APP + 2;
constexpr UINT kMessageActivation = WM_APP + 3;
constexpr UINT kMessageRelance = WM_APP + 4;
constexpr UINT kMessageEvenement = WM_APP + 5;
constexpr UINT_PTR kMinuterieDemarrage = 1;
constexpr int kIconeApplication = 1;  // the icon resource of application.rc
constexpr wchar_t kClasseFenetre[] = L"ZephalTrelmoProFenetre";
constexpr wchar_t kChargeur[] = L"WebView2Loader.dll";
constexpr int kPointsParPouce = 96;
constexpr DWORD kStyleFenetre = WS_OVERLAPPEDWINDOW;

std::wstring large(std::string_view texte) { return platform::utf16(texte); }

// A text that WebView2 allocated with CoTaskMemAlloc, freed once read.
std::string lire_et_liberer(LPWSTR texte) {
  std::string utf8 = texte != nullptr ? platform::utf8(texte) : std::string();
  ::CoTaskMemFree(texte);
  return utf8;
}

// One completion or event handler: IUnknown with an atomic count, and Invoke
// forwarded to a function. Created with one reference, which ComPtr takes over.
template <typename Interface, typename... Arguments>
class Gestionnaire final : public Interface {
 public:
  using Fonction = std::function<HRESULT(Arguments...)>;

  static ComPtr<Interface> creer(Fonction fonction) {
    ComPtr<Interface> pointeur;
    pointeur.Attach(new Gestionnaire(std::move(fonction)));
    return pointeur;
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** objet) override {
    if (objet == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, __uuidof(Interface))) {
      *objet = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *objet = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG reste = --references_;
    if (reste == 0) delete this;
    return reste;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Arguments... arguments) override {
    // An exception must not cross into WebView2's code.
    try {
      return fonction_(arguments...);
    } catch (...) {
      return E_FAIL;
    }
  }

 private:
  explicit Gestionnaire(Fonction fonction) : fonction_(std::move(fonction)) {}
  ~Gestionnaire() = default;

  std::atomic<ULONG> references_{1};
  Fonction fonction_;
};

using EnvironnementCree =
    Gestionnaire<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT, ICoreWebView2Environment*>;
using ControleurCree =
    Gestionnaire<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT, ICoreWebView2Controller*>;
using ScriptAjoute = Gestionnaire<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT, LPCWSTR>;
using MessageRecu = Gestionnaire<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                                 ICoreWebView2WebMessageReceivedEventArgs*>;
using NavigationDemarre = Gestionnaire<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                                       ICoreWebView2NavigationStartingEventArgs*>;
using FenetreDemandee = Gestionnaire<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                                     ICoreWebView2NewWindowRequestedEventArgs*>;
using RessourceDemandee = Gestionnaire<ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                                       ICoreWebView2WebResourceRequestedEventArgs*>;
using ProcessusEchoue =
    Gestionnaire<ICoreWebView2ProcessFailedEventHandler, ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs*>;

using CreerEnvironnement = HRESULT(STDAPICALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                                                    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

// One answer on its way back from the command thread to the interface thread.
struct ReponseEnAttente {
  std::uint64_t id;
  std::uint64_t chargement;  // the page load the call came from
  CommandResult resultat;
};

enum class Demarrage { EnCours, Pret, Echec };

class ShellWebView2 final : public Shell {
 public:
  ShellWebView2(Configuration configuration, webview2::Limites limites)
      : Shell(std::move(configuration)), limites_(limites) {}

  ~ShellWebView2() override {
    // The command thread first: a command may still be running, and its answer
    // is posted to a window that is about to go.
    executeur_.reset();
    if (controleur_) controleur_->Close();
    vue_.Reset();
    controleur_.Reset();
    environnement_.Reset();
    if (fenetre_ != nullptr) {
      // Destroyed without its procedure: a WM_QUIT left in the thread's queue
      // would end the next message box at once (the start-up failure's).
      ::SetWindowLongPtrW(fenetre_, GWLP_USERDATA, 0);
      fenetre_activable_ = nullptr;
      ::DestroyWindow(fenetre_);
    }
    // WebView2Loader.dll stays loaded: objects it created may be released late.
    if (com_initialise_) ::CoUninitialize();
  }

 protected:
  std::expected<void, std::string> ouvrir_fenetre_impl() override {
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(com)) return std::unexpected(decrire_echec(webview2::Etape::Fenetre, com));
    com_initialise_ = true;

    // Only from the application's folder or the system's: never a DLL placed in
    // the current folder.
    HMODULE chargeur =
        ::LoadLibraryExW(kChargeur, nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (chargeur == nullptr) {
      return std::unexpected(decrire_echec(webview2::Etape::Chargeur, static_cast<std::int32_t>(::GetLastError())));
    }
    creer_environnement_ = reinterpret_cast<CreerEnvironnement>(
        reinterpret_cast<void (*)()>(::GetProcAddress(chargeur, "CreateCoreWebView2EnvironmentWithOptions")));
    if (creer_environnement_ == nullptr) {
      return std::unexpected(decrire_echec(webview2::Etape::Chargeur, static_cast<std::int32_t>(::GetLastError())));
    }

    if (auto fenetre = creer_fenetre(); !fenetre) return fenetre;
    executeur_ = std::make_unique<ExecuteurCommandes>();

    const HRESULT demande = lancer_moteur();
    if (FAILED(demande)) return std::unexpected(decrire_echec(webview2::Etape::Environnement, demande));

    // The window stays hidden until the view is ready, so that a failure shows
    // nothing before the browser shell takes over.
    MSG message;
    while (demarrage_ == Demarrage::EnCours) {
      const BOOL lu = ::GetMessageW(&message, nullptr, 0, 0);
      if (lu <= 0) {
        if (demarrage_ == Demarrage::EnCours) echouer(webview2::Etape::Fenetre, E_ABORT);
        break;
      }
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    ::KillTimer(fenetre_, kMinuterieDemarrage);
    if (demarrage_ != Demarrage::Pret) return std::unexpected(echec_);

    ::ShowWindow(fenetre_, SW_SHOWNORMAL);
    ::UpdateWindow(fenetre_);
    ::SetForegroundWindow(fenetre_);
    controleur_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
    fenetre_activable_ = fenetre_;
    return {};
  }

  // From the instance guard's thread: the window comes to the front from its own
  // thread (the later launch allowed it to take the foreground).
  void activer_impl() override {
    HWND fenetre = fenetre_activable_.load();
    if (fenetre != nullptr) ::PostMessageW(fenetre, kMessageActivation, 0, 0);
  }

  // From the LAN host's threads: posted to the page by the window's thread.
  void signaler_impl(std::string_view evenement) override {
    HWND fenetre = fenetre_activable_.load();
    auto message = std::make_unique<std::string>(message_evenement(evenement));
    if (fenetre != nullptr && ::PostMessageW(fenetre, kMessageEvenement, 0, reinterpret_cast<LPARAM>(message.get()))) {
      message.release();
    }
  }

  std::expected<void, std::string> boucle_impl() override {
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    if (!erreur_execution_.empty()) return std::unexpected(erreur_execution_);
    return {};
  }

 private:
  static std::string decrire_echec(webview2::Etape etape, HRESULT code) {
    return webview2::decrire_echec(etape, static_cast<std::int32_t>(code));
  }

  // Asks for the environment, then the view; preparer_vue ends the start-up. A
  // callback that never comes must not leave the user with no window at all: the
  // start-up timer ends the wait.
  HRESULT lancer_moteur() {
    const std::wstring donnees = configuration().dossier_donnees_web.wstring();
    auto environnement_cree = EnvironnementCree::creer([this](HRESULT resultat, ICoreWebView2Environment* env) {
      if (FAILED(resultat) || env == nullptr) {
        echouer(webview2::Etape::Environnement, FAILED(resultat) ? resultat : E_POINTER);
        return S_OK;
      }
      environnement_ = env;
      auto controleur_cree = ControleurCree::creer([this](HRESULT r, ICoreWebView2Controller* c) {
        if (FAILED(r) || c == nullptr) {
          echouer(webview2::Etape::Controleur, FAILED(r) ? r : E_POINTER);
          return S_OK;
        }
        controleur_ = c;
        const HRESULT prepare = preparer_vue();
        if (FAILED(prepare)) echouer(webview2::Etape::Controleur, prepare);
        return S_OK;
      });
      const HRESULT demande = environnement_->CreateCoreWebView2Controller(fenetre_, controleur_cree.Get());
      if (FAILED(demande)) echouer(webview2::Etape::Controleur, demande);
      return S_OK;
    });
    const HRESULT demande = creer_environnement_(nullptr, donnees.c_str(), nullptr, environnement_cree.Get());
    if (SUCCEEDED(demande)) ::SetTimer(fenetre_, kMinuterieDemarrage, limites_.delai_demarrage_ms, nullptr);
    return demande;
  }

  void echouer(webview2::Etape etape, HRESULT code) {
    if (demarrage_ != Demarrage::EnCours) return;
    echec_ = decrire_echec(etape, code);
    demarrage_ = Demarrage::Echec;
    if (!relance_) {
      ::PostMessageW(fenetre_, WM_NULL, 0, 0);  // wakes the start-up loop
      return;
    }
    // The engine ended once already and does not come back: the browser shell
    // takes over, with the reason.
    ::KillTimer(fenetre_, kMinuterieDemarrage);
    erreur_execution_ = webview2::decrire_arret_moteur(echec_);
    ::PostMessageW(fenetre_, WM_CLOSE, 0, 0);
  }

  void demarrage_reussi() {
    if (demarrage_ != Demarrage::EnCours) return;
    demarrage_ = Demarrage::Pret;
    if (!relance_) {
      ::PostMessageW(fenetre_, WM_NULL, 0, 0);  // wakes the start-up loop
      return;
    }
    ::KillTimer(fenetre_, kMinuterieDemarrage);
    if (::GetActiveWindow() == fenetre_) controleur_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  }

  // The browser process ended: every view of that environment is closed, and the
  // page with it. The same data folder is opened again in a new environment, so
  // the user keeps the same IndexedDB; the browser shell would start on an empty
  // profile of another origin.
  void relancer_moteur() {
    vue_.Reset();
    if (controleur_) controleur_->Close();
    controleur_.Reset();
    environnement_.Reset();
    if (relances_ >= limites_.relances_moteur_max) {
      erreur_execution_ = webview2::decrire_arret_moteur("arrêts répétés");
      ::PostMessageW(fenetre_, WM_CLOSE, 0, 0);
      return;
    }
    ++relances_;
    relance_ = true;
    demarrage_ = Demarrage::EnCours;
    const HRESULT demande = lancer_moteur();
    if (FAILED(demande)) echouer(webview2::Etape::Environnement, demande);
  }

  // Outer size of a window whose inner (client) area has this logical size, at
  // the scale of the screen the window is on (each screen has its own).
  static SIZE taille_exterieure(HWND fenetre, int largeur, int hauteur) {
    const UINT points = fenetre != nullptr ? ::GetDpiForWindow(fenetre) : 0;
    const int echelle = points > 0 ? static_cast<int>(points) : kPointsParPouce;
    RECT cadre{0, 0, ::MulDiv(largeur, echelle, kPointsParPouce), ::MulDiv(hauteur, echelle, kPointsParPouce)};
    ::AdjustWindowRectExForDpi(&cadre, kStyleFenetre, FALSE, 0, static_cast<UINT>(echelle));
    return SIZE{cadre.right - cadre.left, cadre.bottom - cadre.top};
  }

  std::expected<void, std::string> creer_fenetre() {
    const Fenetre& f = configuration().fenetre;
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW classe{};
    classe.cbSize = sizeof classe;
    classe.lpfnWndProc = &ShellWebView2::procedure;
    classe.hInstance = instance;
    classe.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    classe.lpszClassName = kClasseFenetre;
    // The executable's icon holds the logo at 16 to 256 px: each size from its
    // own image, never the large one shrunk.
    classe.hIcon = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(kIconeApplication), IMAGE_ICON,
                                                   ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON), 0));
    classe.hIconSm =
        static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(kIconeApplication), IMAGE_ICON,
                                        ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0));
    if (::RegisterClassExW(&classe) == 0 && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
      return std::unexpected(decrire_echec(webview2::Etape::Fenetre, HRESULT_FROM_WIN32(::GetLastError())));
    }
    fenetre_ = ::CreateWindowExW(0, kClasseFenetre, large(f.titre).c_str(), kStyleFenetre, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
    if (fenetre_ == nullptr) {
      return std::unexpected(decrire_echec(webview2::Etape::Fenetre, HRESULT_FROM_WIN32(::GetLastError())));
    }
    // Sized once it exists, at the scale of the screen it opened on.
    const SIZE taille = taille_exterieure(fenetre_, f.largeur, f.hauteur);
    ::SetWindowPos(fenetre_, nullptr, 0, 0, taille.cx, taille.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return {};
  }

  // Settings, events, the asset origin and the bridge, then the entry page.
  HRESULT preparer_vue() {
    HRESULT r = controleur_->get_CoreWebView2(&vue_);
    if (FAILED(r)) return r;
    ajuster_vue();

    ComPtr<ICoreWebView2Settings> reglages;
    if (FAILED(r = vue_->get_Settings(&reglages))) return r;
    // Browser zoom stays off (Ctrl with +, -, 0 or the wheel); the browser's
    // other keys stay on; no developer tools or status bar in the product.
    if (FAILED(r = reglages->put_IsZoomControlEnabled(FALSE))) return r;
    if (FAILED(r = reglages->put_AreDevToolsEnabled(FALSE))) return r;
    if (FAILED(r = reglages->put_IsStatusBarEnabled(FALSE))) return r;
    if (FAILED(r = reglages->put_IsWebMessageEnabled(TRUE))) return r;

    EventRegistrationToken jeton{};
    auto ressource = RessourceDemandee::creer(
        [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* a) { return servir(a); });
    if (FAILED(r = vue_->add_WebResourceRequested(ressource.Get(), &jeton))) return r;
    const std::wstring filtre = large(webview2::kFiltreRequetes);
    if (FAILED(r = vue_->AddWebResourceRequestedFilter(filtre.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL))) {
      return r;
    }
    auto message =
        MessageRecu::creer([this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* a) { return recevoir(a); });
    if (FAILED(r = vue_->add_WebMessageReceived(message.Get(), &jeton))) return r;
    auto navigation = NavigationDemarre::creer([this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* a) {
      LPWSTR adresse = nullptr;
      const bool lue = SUCCEEDED(a->get_Uri(&adresse));
      const bool permise = lue && webview2::navigation_permise(lire_et_liberer(adresse));
      if (!permise) return a->put_Cancel(TRUE);
      // A new page load: answers to the previous page's calls are dropped.
      ++chargement_;
      return S_OK;
    });
    if (FAILED(r = vue_->add_NavigationStarting(navigation.Get(), &jeton))) return r;
    // No second window: links to the outside go through the host's commands.
    auto fenetre = FenetreDemandee::creer(
        [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* a) { return a->put_Handled(TRUE); });
    if (FAILED(r = vue_->add_NewWindowRequested(fenetre.Get(), &jeton))) return r;
    auto echec = ProcessusEchoue::creer([this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* a) {
      COREWEBVIEW2_PROCESS_FAILED_KIND genre{};
      if (FAILED(a->get_ProcessFailedKind(&genre))) return S_OK;
      switch (webview2::reaction_processus(static_cast<int>(genre))) {
        case webview2::ReactionProcessus::Relancer:
          // Started again from the message loop, never from inside WebView2's call.
          ::PostMessageW(fenetre_, kMessageRelance, 0, 0);
          break;
        case webview2::ReactionProcessus::Recharger:
          // Told after the reload, from the message loop, never from inside
          // WebView2's own call.
          if (SUCCEEDED(vue_->Reload())) ::PostMessageW(fenetre_, kMessageAvisRechargement, 0, 0);
          break;
        case webview2::ReactionProcessus::Ignorer:
          break;
      }
      return S_OK;
    });
    if (FAILED(r = vue_->add_ProcessFailed(echec.Get(), &jeton))) return r;

    // The page is opened once the bridge is sure to be there first.
    const std::wstring script = large(script_pont(TransportPont::MessagesWebView2));
    auto script_ajoute = ScriptAjoute::creer([this](HRESULT resultat, LPCWSTR) {
      if (FAILED(resultat)) {
        echouer(webview2::Etape::Controleur, resultat);
        return S_OK;
      }
      const std::wstring page = large(webview2::adresse_page(configuration().page_entree));
      const HRESULT ouverte = vue_->Navigate(page.c_str());
      if (FAILED(ouverte)) {
        echouer(webview2::Etape::Controleur, ouverte);
      } else {
        demarrage_reussi();
      }
      return S_OK;
    });
    return vue_->AddScriptToExecuteOnDocumentCreated(script.c_str(), script_ajoute.Get());
  }

  HRESULT servir(ICoreWebView2WebResourceRequestedEventArgs* arguments) {
    ComPtr<ICoreWebView2WebResourceRequest> requete;
    HRESULT r = arguments->get_Request(&requete);
    if (FAILED(r)) return r;
    LPWSTR adresse = nullptr;
    if (FAILED(r = requete->get_Uri(&adresse))) return r;
    auto chemin = webview2::chemin_asset(lire_et_liberer(adresse));
    if (!chemin) return S_OK;  // not ours: WebView2 goes on (and navigation refuses it)

    ReponseAsset reponse = servir_asset(*chemin, configuration().lecture_asset, configuration().page_entree);
    std::string entetes = "Content-Type: " + reponse.type_mime + "\r\nCache-Control: no-store";
    entetes += "\r\nX-Content-Type-Options: nosniff";
    if (reponse.politique_securite) entetes += "\r\nContent-Security-Policy: " + *reponse.politique_securite;
    // The stream copies the bytes; it holds its own reference, taken over here.
    ComPtr<IStream> flux;
    flux.Attach(::SHCreateMemStream(reinterpret_cast<const BYTE*>(reponse.contenu.data()),
                                    static_cast<UINT>(reponse.contenu.size())));
    if (!flux) return E_OUTOFMEMORY;
    ComPtr<ICoreWebView2WebResourceResponse> reponse_web;
    const std::wstring raison = reponse.statut == 200 ? L"OK" : L"Not Found";
    r = environnement_->CreateWebResourceResponse(flux.Get(), reponse.statut, raison.c_str(), large(entetes).c_str(),
                                                  &reponse_web);
    if (FAILED(r)) return r;
    return arguments->put_Response(reponse_web.Get());
  }

  HRESULT recevoir(ICoreWebView2WebMessageReceivedEventArgs* arguments) {
    // Messages count only from the application's own page.
    LPWSTR source = nullptr;
    HRESULT r = arguments->get_Source(&source);
    if (FAILED(r)) return r;
    if (!webview2::adresse_de_l_application(lire_et_liberer(source))) return S_OK;
    LPWSTR json = nullptr;
    if (FAILED(r = arguments->get_WebMessageAsJson(&json))) return r;
    auto message = webview2::lire_message(lire_et_liberer(json));
    if (!message) {
      if (message.error().id) repondre(*message.error().id, chargement_, std::unexpected(message.error().texte));
      return S_OK;
    }
    GestionnaireCommandes gestionnaire = configuration().gestionnaire;
    HWND fenetre = fenetre_;
    const std::uint64_t chargement = chargement_;
    executeur_->soumettre([gestionnaire, fenetre, chargement, message = std::move(*message)] {
      auto attente = std::make_unique<ReponseEnAttente>(ReponseEnAttente{message.id, chargement, CommandResult{}});
      try {
        attente->resultat = gestionnaire(message.appel.commande, message.appel.arguments);
      } catch (const std::exception& e) {
        attente->resultat = std::unexpected("Erreur interne de l'hôte : " + std::string(e.what()));
      }
      // Answered on the interface thread; dropped if the window is already gone.
      if (::PostMessageW(fenetre, kMessageReponse, 0, reinterpret_cast<LPARAM>(attente.get()))) attente.release();
    });
    return S_OK;
  }

  void repondre(std::uint64_t id, std::uint64_t chargement, const CommandResult& resultat) {
    // The page that asked has gone (reload, render process restarted): the
    // answer would reach a page that never made this call.
    if (!vue_ || chargement != chargement_) return;
    LPWSTR source = nullptr;
    if (FAILED(vue_->get_Source(&source)) || !webview2::adresse_de_l_application(lire_et_liberer(source))) return;
    const std::wstring json = large(webview2::reponse_message(id, resultat));
    vue_->PostWebMessageAsJson(json.c_str());
  }

  void ajuster_vue() {
    if (!controleur_) return;
    RECT zone{};
    ::GetClientRect(fenetre_, &zone);
    controleur_->put_Bounds(zone);
  }

  static LRESULT CALLBACK procedure(HWND fenetre, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
      auto* creation = reinterpret_cast<CREATESTRUCTW*>(l);
      ::SetWindowLongPtrW(fenetre, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* shell = reinterpret_cast<ShellWebView2*>(::GetWindowLongPtrW(fenetre, GWLP_USERDATA));
    if (shell == nullptr) return ::DefWindowProcW(fenetre, message, w, l);
    switch (message) {
      case WM_SIZE:
        shell->ajuster_vue();
        return 0;
      case WM_MOVE:
      case WM_MOVING:
        // WebView2 places its own pop-ups (selects, menus) from this.
        if (shell->controleur_) shell->controleur_->NotifyParentWindowPositionChanged();
        return message == WM_MOVE ? 0 : ::DefWindowProcW(fenetre, message, w, l);
      case WM_ACTIVATE:
        // Back from Alt-Tab or another window: the keyboard goes to the page
        // again (the PIN field), not to the bare host window.
        if (LOWORD(w) != WA_INACTIVE && shell->controleur_) {
          shell->controleur_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
        }
        return 0;
      case WM_SETFOCUS:
        if (shell->controleur_) shell->controleur_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
        return 0;
      case WM_TIMER:
        if (w == kMinuterieDemarrage) {
          ::KillTimer(fenetre, kMinuterieDemarrage);
          shell->echouer(webview2::Etape::Delai, static_cast<HRESULT>(shell->limites_.delai_demarrage_ms));
          return 0;
        }
        return ::DefWindowProcW(fenetre, message, w, l);
      case kMessageActivation:
        if (::IsIconic(fenetre)) ::ShowWindow(fenetre, SW_RESTORE);
        ::SetForegroundWindow(fenetre);
        if (shell->controleur_) shell->controleur_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
        return 0;
      case kMessageAvisRechargement: {
        // A renderer that stays unresponsive is reported again every few seconds:
        // one notice at a time, never a pile of them.
        if (shell->avis_affiche_) return 0;
        shell->avis_affiche_ = true;
        const std::wstring titre = large(shell->configuration().nom_produit);
        const std::wstring texte = large(webview2::kAvisRechargement);
        ::MessageBoxW(fenetre, texte.c_str(), titre.c_str(), MB_OK | MB_ICONWARNING);
        shell->avis_affiche_ = false;
        return 0;
      }
      case kMessageRelance:
        shell->relancer_moteur();
        return 0;
      case WM_DPICHANGED: {
        // Moved to a screen of another scale: the size Windows suggests keeps the
        // same logical size.
        const RECT* propose = reinterpret_cast<const RECT*>(l);
        ::SetWindowPos(fenetre, nullptr, propose->left, propose->top, propose->right - propose->left,
                       propose->bottom - propose->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
      }
      case WM_GETMINMAXINFO: {
        const Fenetre& f = shell->configuration().fenetre;
        const SIZE minimum = taille_exterieure(fenetre, f.largeur_minimale, f.hauteur_minimale);
        auto* limites = reinterpret_cast<MINMAXINFO*>(l);
        limites->ptMinTrackSize.x = minimum.cx;
        limites->ptMinTrackSize.y = minimum.cy;
        return 0;
      }
      case kMessageEvenement: {
        std::unique_ptr<std::string> texte(reinterpret_cast<std::string*>(l));
        LPWSTR source = nullptr;
        if (shell->vue_ && SUCCEEDED(shell->vue_->get_Source(&source)) &&
            webview2::adresse_de_l_application(lire_et_liberer(source))) {
          shell->vue_->PostWebMessageAsJson(large(*texte).c_str());
        }
        return 0;
      }
      case kMessageReponse: {
        std::unique_ptr<ReponseEnAttente> attente(reinterpret_cast<ReponseEnAttente*>(l));
        shell->repondre(attente->id, attente->chargement, attente->resultat);
        return 0;
      }
      case WM_DESTROY:
        shell->fenetre_activable_ = nullptr;
        shell->fenetre_ = nullptr;
        ::SetWindowLongPtrW(fenetre, GWLP_USERDATA, 0);
        ::PostQuitMessage(0);
        return 0;
      default:
        return ::DefWindowProcW(fenetre, message, w, l);
    }
  }

  webview2::Limites limites_;
  CreerEnvironnement creer_environnement_ = nullptr;
  HWND fenetre_ = nullptr;
  std::atomic<HWND> fenetre_activable_ = nullptr;  // read by activer_impl, from another thread
  bool com_initialise_ = false;
  Demarrage demarrage_ = Demarrage::EnCours;
  bool relance_ = false;  // the engine is being started again after its end
  int relances_ = 0;
  bool avis_affiche_ = false;
  std::uint64_t chargement_ = 0;  // counts the page's navigations
  std::string echec_;
  std::string erreur_execution_;
  ComPtr<ICoreWebView2Environment> environnement_;
  ComPtr<ICoreWebView2Controller> controleur_;
  ComPtr<ICoreWebView2> vue_;
  std::unique_ptr<ExecuteurCommandes> executeur_;
};

}  // namespace

std::unique_ptr<Shell> creer_shell_webview2(Configuration configuration, webview2::Limites limites) {
  return std::make_unique<ShellWebView2>(std::move(configuration), limites);
}

std::unique_ptr<Shell> creer_shell(Configuration configuration) {
  return creer_shell_webview2(std::move(configuration), webview2::Limites{});
}

}  // namespace zephal::shell
