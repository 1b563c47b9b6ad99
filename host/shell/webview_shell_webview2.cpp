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

#include "shell/executeur_commandes.h"
#include "shell/protocole_assets.h"
#include "shell/shell.h"
#include "shell/webview2_logique.h"

namespace zephal::shell {
namespace {

using Microsoft::WRL::ComPtr;

constexpr UINT kMessageReponse = WM_APP + 1;
constexpr wchar_t kClasseFenetre[] = L"ZephalTrelmoProFenetre";
constexpr wchar_t kChargeur[] = L"WebView2Loader.dll";
constexpr int kPointsParPouce = 96;

std::wstring large(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int taille = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring texte(static_cast<std::size_t>(taille > 0 ? taille : 0), L'\0');
  if (taille > 0) {
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), texte.data(), taille);
  }
  return texte;
}

std::string etroit(const wchar_t* texte) {
  if (texte == nullptr || *texte == L'\0') return {};
  const int taille = ::WideCharToMultiByte(CP_UTF8, 0, texte, -1, nullptr, 0, nullptr, nullptr);
  if (taille <= 1) return {};
  std::string utf8(static_cast<std::size_t>(taille), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, texte, -1, utf8.data(), taille, nullptr, nullptr);
  utf8.resize(static_cast<std::size_t>(taille - 1));
  return utf8;
}

// A text that WebView2 allocated with CoTaskMemAlloc, freed once read.
std::string lire_et_liberer(LPWSTR texte) {
  std::string utf8 = etroit(texte);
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
using MessageRecu =
    Gestionnaire<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*>;
using NavigationDemarre =
    Gestionnaire<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*>;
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
  CommandResult resultat;
};

enum class Demarrage { EnCours, Pret, Echec };

class ShellWebView2 final : public Shell {
 public:
  explicit ShellWebView2(Configuration configuration) : Shell(std::move(configuration)) {}

  ~ShellWebView2() override {
    // The command thread first: a command may still be running, and its answer
    // is posted to a window that is about to go.
    executeur_.reset();
    if (controleur_) controleur_->Close();
    vue_.Reset();
    controleur_.Reset();
    environnement_.Reset();
    if (fenetre_ != nullptr) ::DestroyWindow(fenetre_);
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
    HMODULE chargeur = ::LoadLibraryExW(kChargeur, nullptr,
                                        LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (chargeur == nullptr) {
      return std::unexpected(decrire_echec(webview2::Etape::Chargeur, static_cast<std::int32_t>(::GetLastError())));
    }
    auto creer = reinterpret_cast<CreerEnvironnement>(
        reinterpret_cast<void (*)()>(::GetProcAddress(chargeur, "CreateCoreWebView2EnvironmentWithOptions")));
    if (creer == nullptr) {
      return std::unexpected(decrire_echec(webview2::Etape::Chargeur, static_cast<std::int32_t>(::GetLastError())));
    }

    if (auto fenetre = creer_fenetre(); !fenetre) return fenetre;
    executeur_ = std::make_unique<ExecuteurCommandes>();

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
    const HRESULT demande = creer(nullptr, donnees.c_str(), nullptr, environnement_cree.Get());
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
    if (demarrage_ != Demarrage::Pret) return std::unexpected(echec_);

    ::ShowWindow(fenetre_, SW_SHOWNORMAL);
    ::UpdateWindow(fenetre_);
    ::SetForegroundWindow(fenetre_);
    controleur_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
    return {};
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

  void echouer(webview2::Etape etape, HRESULT code) {
    if (demarrage_ != Demarrage::EnCours) return;
    echec_ = decrire_echec(etape, code);
    demarrage_ = Demarrage::Echec;
    ::PostMessageW(fenetre_, WM_NULL, 0, 0);  // wakes the start-up loop
  }

  // Scale of the screen, for sizes given in logical pixels.
  static int a_l_echelle(int logique) {
    HDC ecran = ::GetDC(nullptr);
    const int points = ecran != nullptr ? ::GetDeviceCaps(ecran, LOGPIXELSX) : kPointsParPouce;
    if (ecran != nullptr) ::ReleaseDC(nullptr, ecran);
    return ::MulDiv(logique, points > 0 ? points : kPointsParPouce, kPointsParPouce);
  }

  // Outer size of a window whose inner (client) area has this logical size.
  static SIZE taille_exterieure(int largeur, int hauteur) {
    RECT cadre{0, 0, a_l_echelle(largeur), a_l_echelle(hauteur)};
    ::AdjustWindowRectEx(&cadre, WS_OVERLAPPEDWINDOW, FALSE, 0);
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
    icone_ = creer_icone();
    classe.hIcon = icone_;
    classe.hIconSm = icone_;
    if (::RegisterClassExW(&classe) == 0 && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
      return std::unexpected(decrire_echec(webview2::Etape::Fenetre, HRESULT_FROM_WIN32(::GetLastError())));
    }
    const SIZE taille = taille_exterieure(f.largeur, f.hauteur);
    fenetre_ = ::CreateWindowExW(0, kClasseFenetre, large(f.titre).c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                 CW_USEDEFAULT, taille.cx, taille.cy, nullptr, nullptr, instance, this);
    if (fenetre_ == nullptr) {
      return std::unexpected(decrire_echec(webview2::Etape::Fenetre, HRESULT_FROM_WIN32(::GetLastError())));
    }
    return {};
  }

  // The logo from the embedded store (Windows reads PNG icons); the system's
  // default icon when it is missing.
  HICON creer_icone() const {
    const std::string& chemin = configuration().icone;
    if (chemin.empty()) return nullptr;
    auto image = configuration().lecture_asset(chemin);
    if (!image || image->octets().empty()) return nullptr;
    return ::CreateIconFromResourceEx(reinterpret_cast<PBYTE>(const_cast<char*>(image->octets().data())),
                                      static_cast<DWORD>(image->octets().size()), TRUE, 0x00030000, 0, 0,
                                      LR_DEFAULTCOLOR);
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
    auto message = MessageRecu::creer(
        [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* a) { return recevoir(a); });
    if (FAILED(r = vue_->add_WebMessageReceived(message.Get(), &jeton))) return r;
    auto navigation = NavigationDemarre::creer([](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* a) {
      LPWSTR adresse = nullptr;
      const bool lue = SUCCEEDED(a->get_Uri(&adresse));
      const bool permise = lue && webview2::navigation_permise(lire_et_liberer(adresse));
      return permise ? S_OK : a->put_Cancel(TRUE);
    });
    if (FAILED(r = vue_->add_NavigationStarting(navigation.Get(), &jeton))) return r;
    // No second window: links to the outside go through the host's commands.
    auto fenetre = FenetreDemandee::creer(
        [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* a) { return a->put_Handled(TRUE); });
    if (FAILED(r = vue_->add_NewWindowRequested(fenetre.Get(), &jeton))) return r;
    auto echec = ProcessusEchoue::creer([this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* a) {
      COREWEBVIEW2_PROCESS_FAILED_KIND genre{};
      if (SUCCEEDED(a->get_ProcessFailedKind(&genre)) && genre == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
        erreur_execution_ = "le moteur WebView2 s'est arrêté";
        ::PostMessageW(fenetre_, WM_CLOSE, 0, 0);
      }
      return S_OK;
    });
    if (FAILED(r = vue_->add_ProcessFailed(echec.Get(), &jeton))) return r;

    // The page is opened once the bridge is sure to be there first.
    const std::wstring script = large(webview2::script_pont());
    auto script_ajoute = ScriptAjoute::creer([this](HRESULT resultat, LPCWSTR) {
      if (FAILED(resultat)) {
        echouer(webview2::Etape::Controleur, resultat);
        return S_OK;
      }
      const std::wstring page = large(webview2::adresse_page(configuration().page_entree));
      const HRESULT ouverte = vue_->Navigate(page.c_str());
      if (FAILED(ouverte)) {
        echouer(webview2::Etape::Controleur, ouverte);
      } else if (demarrage_ == Demarrage::EnCours) {
        demarrage_ = Demarrage::Pret;
        ::PostMessageW(fenetre_, WM_NULL, 0, 0);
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
      if (message.error().id) repondre(*message.error().id, std::unexpected(message.error().texte));
      return S_OK;
    }
    GestionnaireCommandes gestionnaire = configuration().gestionnaire;
    HWND fenetre = fenetre_;
    executeur_->soumettre([gestionnaire, fenetre, message = std::move(*message)] {
      auto attente = std::make_unique<ReponseEnAttente>(ReponseEnAttente{message.id, CommandResult{}});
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

  void repondre(std::uint64_t id, const CommandResult& resultat) {
    if (!vue_) return;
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
        const SIZE minimum = taille_exterieure(f.largeur_minimale, f.hauteur_minimale);
        auto* limites = reinterpret_cast<MINMAXINFO*>(l);
        limites->ptMinTrackSize.x = minimum.cx;
        limites->ptMinTrackSize.y = minimum.cy;
        return 0;
      }
      case kMessageReponse: {
        std::unique_ptr<ReponseEnAttente> attente(reinterpret_cast<ReponseEnAttente*>(l));
        shell->repondre(attente->id, attente->resultat);
        return 0;
      }
      case WM_DESTROY:
        shell->fenetre_ = nullptr;
        ::SetWindowLongPtrW(fenetre, GWLP_USERDATA, 0);
        ::PostQuitMessage(0);
        return 0;
      default:
        return ::DefWindowProcW(fenetre, message, w, l);
    }
  }

  HWND fenetre_ = nullptr;
  HICON icone_ = nullptr;
  bool com_initialise_ = false;
  Demarrage demarrage_ = Demarrage::EnCours;
  std::string echec_;
  std::string erreur_execution_;
  ComPtr<ICoreWebView2Environment> environnement_;
  ComPtr<ICoreWebView2Controller> controleur_;
  ComPtr<ICoreWebView2> vue_;
  std::unique_ptr<ExecuteurCommandes> executeur_;
};

}  // namespace

std::unique_ptr<Shell> creer_shell(Configuration configuration) {
  return std::make_unique<ShellWebView2>(std::move(configuration));
}

}  // namespace zephal::shell
