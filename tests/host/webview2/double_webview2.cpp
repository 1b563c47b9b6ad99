// A double of the WebView2 runtime, for tests only: built as WebView2Loader.dll
// beside the window's test, it exports the loader's creation function and
// implements the interfaces the window uses, with no browser behind them.
//
// The interfaces are taken in their C form (CINTERFACE: a table of function
// pointers per object), so that each object fills only the entries the window
// calls; every other entry answers E_NOTIMPL. Like the runtime, completions and
// the navigations they start arrive later, from the window thread's message loop.
#define CINTERFACE
#define ZEPHAL_DOUBLE_WEBVIEW2

#include "double_webview2.h"

#include <objbase.h>

#include "WebView2.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr UINT kMessageDiffere = WM_APP + 1;  // runs the next deferred action
constexpr UINT kMessageAppel = WM_APP + 2;    // runs an action sent from another thread
constexpr wchar_t kClasse[] = L"ZephalDoubleWebView2";
// Every method of a closed view, or of its controller, returns this: ERROR_INVALID_STATE as an
// HRESULT.
const HRESULT kVueFermee = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);

HRESULT STDMETHODCALLTYPE non_implemente() { return E_NOTIMPL; }

// Every entry of a method table set to non_implemente: on x64 one calling
// convention serves every signature, and the arguments are ignored.
template <typename Table>
void remplir(Table& table) {
  // The table is a struct made only of function pointers, so its size in pointers is its entry
  // count: 24 bytes on x64 give 3 entries.
  auto* cases = reinterpret_cast<void**>(&table);
  for (std::size_t i = 0; i < sizeof(Table) / sizeof(void*); ++i) cases[i] = reinterpret_cast<void*>(&non_implemente);
}

// Strings handed out through LPWSTR* use CoTaskMemAlloc, which the receiver frees with
// CoTaskMemFree by COM rule. The size counts the terminator, so "GET" takes 4 wide characters, and
// on allocation failure the receiver gets nullptr.
LPWSTR copie_com(const std::wstring& texte) {
  auto* copie = static_cast<LPWSTR>(::CoTaskMemAlloc((texte.size() + 1) * sizeof(wchar_t)));
  if (copie != nullptr) std::memcpy(copie, texte.c_str(), (texte.size() + 1) * sizeof(wchar_t));
  return copie;
}

// One COM object: its interface first (the pointer the window holds), a count,
// and T's own state. T names Interface and Table, and fills its entries.
template <typename T, typename Interface, typename Table>
struct Objet {
  // com is the first member of T's first base, so a pointer to it is also a pointer to T; de
  // relies on this.
  Interface com{};
  // The creator holds the first reference, and Ref::prendre takes it over without an AddRef.
  std::atomic<ULONG> references{1};

  Objet() { com.lpVtbl = table(); }
  Interface* pointeur() { return &com; }
  static T* de(Interface* soi) { return reinterpret_cast<T*>(soi); }

  // The table is built once per T on first use. Every entry is first set to E_NOTIMPL, then the
  // three IUnknown entries are filled, then T::completer runs, so T's entries replace the
  // defaults.
  static Table* table() {
    static Table t = [] {
      Table nouvelle;
      remplir(nouvelle);
      // Only IID_IUnknown is answered, not even the object's own interface; any other IID clears
      // *objet and fails.
      nouvelle.QueryInterface = [](Interface* soi, REFIID iid, void** objet) -> HRESULT {
        if (objet == nullptr) return E_POINTER;
        // The window asks for none of the later versions (ICoreWebView2_2…).
        if (!IsEqualIID(iid, IID_IUnknown)) {
          *objet = nullptr;
          return E_NOINTERFACE;
        }
        ++de(soi)->references;
        *objet = soi;
        return S_OK;
      };
      nouvelle.AddRef = [](Interface* soi) -> ULONG { return ++de(soi)->references; };
      // When the count reaches 0 the whole T is deleted through de, so the local reste is returned
      // rather than the member.
      nouvelle.Release = [](Interface* soi) -> ULONG {
        const ULONG reste = --de(soi)->references;
        if (reste == 0) delete de(soi);
        return reste;
      };
      T::completer(nouvelle);
      return nouvelle;
    }();
    return &t;
  }
};

// A reference held on a COM object of either side.
template <typename I>
class Ref {
 public:
  Ref() = default;
  // This shares a reference: AddRef here and Release in the destructor, while the caller keeps its
  // own.
  explicit Ref(I* p) : p_(p) {
    if (p_ != nullptr) p_->lpVtbl->AddRef(p_);
  }
  Ref(const Ref& autre) : Ref(autre.p_) {}
  // Copy and swap: the by-value argument AddRefs, and the old pointer is released when the
  // argument dies, so self-assignment is harmless.
  Ref& operator=(Ref autre) {
    std::swap(p_, autre.p_);
    return *this;
  }
  ~Ref() {
    if (p_ != nullptr) p_->lpVtbl->Release(p_);
  }
  // Takes over the reference an object was created with.
  static Ref prendre(I* p) {
    // This is used on objects fresh from new. The explicit constructor would add a second
    // reference, and the count would never reach zero.
    Ref r;
    r.p_ = p;
    return r;
  }
  I* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  I* p_ = nullptr;
};

// Sets how one kind of step answers. mode is one of the DOUBLE_ values, and code is the HRESULT
// returned by refusals or passed by failures.
struct Reponse {
  int mode = DOUBLE_REPONDRE;
  HRESULT code = S_OK;
  int restant = 0;  // <= 0: every later step
};

struct Vue;
struct Controleur;
struct Environnement;

// Everything the double knows, touched only on the window's thread.
struct Etat {
  // The message-only window is made by double_webview2_reinitialiser, and fil is its creating
  // thread, where deferred actions and sent calls run.
  HWND fenetre_double = nullptr;
  DWORD fil = 0;
  // Deferred actions are kept in call order, and each posted kMessageDiffere runs the front one.
  std::deque<std::function<void()>> differees;

  Reponse environnement;
  Reponse controleur;
  // Counters and text lists are kept by name and read back by double_webview2_compteur and
  // double_webview2_texte; an unused name reads as 0 or as no text.
  std::map<std::string, long> compteurs;
  std::map<std::string, std::vector<std::wstring>> textes;
  // These are the bounds of the latest put_Bounds, shared by every controller.
  RECT bornes{};
  HWND parente = nullptr;

  Ref<ICoreWebView2> vue;  // the live view, if any
  // Handlers that never get their answer stay here, as the runtime keeps them.
  std::vector<Ref<IUnknown>> jamais_appeles;
};

Etat& etat() {
  static Etat* e = new Etat;  // never destroyed: objects may be released at exit
  return *e;
}

// operator[] creates a missing counter at 0 before the increment.
void compter(const char* nom) { ++etat().compteurs[nom]; }
void noter(const char* liste, std::wstring texte) { etat().textes[liste].push_back(std::move(texte)); }

// One message is posted per action, so the loop runs them one at a time in the order deferred,
// each after the current call has returned to the loop.
void differer(std::function<void()> action) {
  etat().differees.push_back(std::move(action));
  ::PostMessageW(etat().fenetre_double, kMessageDiffere, 0, 0);
}

// How the next step of this kind answers; counts it down.
Reponse prochaine(Reponse& reglee) {
  Reponse r = reglee;
  // Example: DOUBLE_ECHOUER with restant 2 fails the next two steps, then the setting resets to
  // answering; with restant 0 or below it fails every step.
  if (reglee.mode != DOUBLE_REPONDRE && reglee.restant > 0 && --reglee.restant == 0) reglee = Reponse{};
  return r;
}

// Handlers of one event of the view, by token.
template <typename H>
struct Abonnes {
  std::map<std::int64_t, Ref<H>> liste;
  // Tokens start at 1 and are never reused, so removing an unknown or old token does nothing.
  std::int64_t suivant = 1;

  // The handler is held by a Ref until retirer, and lever calls handlers in token order, which is
  // registration order.
  HRESULT ajouter(H* gestionnaire, EventRegistrationToken* jeton) {
    if (gestionnaire == nullptr || jeton == nullptr) return E_POINTER;
    jeton->value = suivant++;
    liste.emplace(jeton->value, Ref<H>(gestionnaire));
    return S_OK;
  }
  HRESULT retirer(EventRegistrationToken jeton) {
    liste.erase(jeton.value);
    return S_OK;
  }
  template <typename... A>
  void lever(A... arguments) {
    auto copie = liste;  // a handler may add or remove handlers
    // The copy also holds a reference on each handler, so one removed during the loop stays alive
    // and is still called.
    for (auto& [jeton, h] : copie) h.get()->lpVtbl->Invoke(h.get(), arguments...);
  }
};

// ---- Event arguments -------------------------------------------------------

struct ArgsNavigation
    : Objet<ArgsNavigation, ICoreWebView2NavigationStartingEventArgs, ICoreWebView2NavigationStartingEventArgsVtbl> {
  std::wstring adresse;
  // A NavigationStarting handler sets this through put_Cancel, and Vue::naviguer reads it after
  // every handler has run.
  BOOL annulee = FALSE;
  static void completer(ICoreWebView2NavigationStartingEventArgsVtbl& t) {
    t.get_Uri = [](ICoreWebView2NavigationStartingEventArgs* s, LPWSTR* uri) -> HRESULT {
      *uri = copie_com(de(s)->adresse);
      return S_OK;
    };
    t.get_Cancel = [](ICoreWebView2NavigationStartingEventArgs* s, BOOL* a) -> HRESULT {
      *a = de(s)->annulee;
      return S_OK;
    };
    t.put_Cancel = [](ICoreWebView2NavigationStartingEventArgs* s, BOOL a) -> HRESULT {
      de(s)->annulee = a;
      return S_OK;
    };
  }
};

struct ArgsMessage
    : Objet<ArgsMessage, ICoreWebView2WebMessageReceivedEventArgs, ICoreWebView2WebMessageReceivedEventArgsVtbl> {
  // source is the origin the test gives for the message, and json is returned as is by
  // get_WebMessageAsJson.
  std::wstring source;
  std::wstring json;
  static void completer(ICoreWebView2WebMessageReceivedEventArgsVtbl& t) {
    t.get_Source = [](ICoreWebView2WebMessageReceivedEventArgs* s, LPWSTR* source) -> HRESULT {
      *source = copie_com(de(s)->source);
      return S_OK;
    };
    t.get_WebMessageAsJson = [](ICoreWebView2WebMessageReceivedEventArgs* s, LPWSTR* json) -> HRESULT {
      *json = copie_com(de(s)->json);
      return S_OK;
    };
  }
};

struct ArgsProcessus
    : Objet<ArgsProcessus, ICoreWebView2ProcessFailedEventArgs, ICoreWebView2ProcessFailedEventArgsVtbl> {
  // The kind is stored as int and cast to the runtime's enum when read.
  int genre = 0;
  static void completer(ICoreWebView2ProcessFailedEventArgsVtbl& t) {
    t.get_ProcessFailedKind = [](ICoreWebView2ProcessFailedEventArgs* s,
                                 COREWEBVIEW2_PROCESS_FAILED_KIND* genre) -> HRESULT {
      *genre = static_cast<COREWEBVIEW2_PROCESS_FAILED_KIND>(de(s)->genre);
      return S_OK;
    };
  }
};

struct ArgsFenetre
    : Objet<ArgsFenetre, ICoreWebView2NewWindowRequestedEventArgs, ICoreWebView2NewWindowRequestedEventArgsVtbl> {
  std::wstring adresse;
  // A NewWindowRequested handler sets this, and double_webview2_nouvelle_fenetre reports it.
  BOOL traitee = FALSE;
  static void completer(ICoreWebView2NewWindowRequestedEventArgsVtbl& t) {
    t.get_Uri = [](ICoreWebView2NewWindowRequestedEventArgs* s, LPWSTR* uri) -> HRESULT {
      *uri = copie_com(de(s)->adresse);
      return S_OK;
    };
    t.put_Handled = [](ICoreWebView2NewWindowRequestedEventArgs* s, BOOL h) -> HRESULT {
      de(s)->traitee = h;
      return S_OK;
    };
    t.get_Handled = [](ICoreWebView2NewWindowRequestedEventArgs* s, BOOL* h) -> HRESULT {
      *h = de(s)->traitee;
      return S_OK;
    };
  }
};

struct Requete : Objet<Requete, ICoreWebView2WebResourceRequest, ICoreWebView2WebResourceRequestVtbl> {
  std::wstring adresse;
  static void completer(ICoreWebView2WebResourceRequestVtbl& t) {
    t.get_Uri = [](ICoreWebView2WebResourceRequest* s, LPWSTR* uri) -> HRESULT {
      *uri = copie_com(de(s)->adresse);
      return S_OK;
    };
    // Every request reads as a GET.
    t.get_Method = [](ICoreWebView2WebResourceRequest*, LPWSTR* methode) -> HRESULT {
      *methode = copie_com(L"GET");
      return S_OK;
    };
  }
};

// A response made by the environment for the window: the stream's bytes are read
// at once, as the runtime would read them.
struct ReponseWeb : Objet<ReponseWeb, ICoreWebView2WebResourceResponse, ICoreWebView2WebResourceResponseVtbl> {
  // Only the status is readable through the interface; entetes and contenu are read directly by
  // double_webview2_requete.
  int statut = 0;
  std::wstring entetes;
  std::string contenu;
  static void completer(ICoreWebView2WebResourceResponseVtbl& t) {
    t.get_StatusCode = [](ICoreWebView2WebResourceResponse* s, int* statut) -> HRESULT {
      *statut = de(s)->statut;
      return S_OK;
    };
  }
};

struct ArgsRessource
    : Objet<ArgsRessource, ICoreWebView2WebResourceRequestedEventArgs, ICoreWebView2WebResourceRequestedEventArgsVtbl> {
  Ref<ICoreWebView2WebResourceRequest> requete;
  Ref<ICoreWebView2WebResourceResponse> reponse;
  static void completer(ICoreWebView2WebResourceRequestedEventArgsVtbl& t) {
    t.get_Request = [](ICoreWebView2WebResourceRequestedEventArgs* s, ICoreWebView2WebResourceRequest** r) -> HRESULT {
      // The copy AddRefs once and the explicit AddRef adds one more; the copy's Release on return
      // leaves one reference for the caller to Release.
      Ref<ICoreWebView2WebResourceRequest> copie = de(s)->requete;
      copie.get()->lpVtbl->AddRef(copie.get());
      *r = copie.get();
      return S_OK;
    };
    t.put_Response = [](ICoreWebView2WebResourceRequestedEventArgs* s, ICoreWebView2WebResourceResponse* r) -> HRESULT {
      // Replacing an earlier response releases it, and the new one is held until these args die.
      de(s)->reponse = Ref<ICoreWebView2WebResourceResponse>(r);
      return S_OK;
    };
  }
};

// ---- Settings, view, controller, environment -------------------------------

struct Reglages : Objet<Reglages, ICoreWebView2Settings, ICoreWebView2SettingsVtbl> {
  // Each setting is recorded as Name=1 or Name=0 in the reglages list, in call order.
  static HRESULT noter_reglage(const wchar_t* nom, BOOL valeur) {
    noter("reglages", std::wstring(nom) + (valeur ? L"=1" : L"=0"));
    return S_OK;
  }
  static void completer(ICoreWebView2SettingsVtbl& t) {
    t.put_IsZoomControlEnabled = [](ICoreWebView2Settings*, BOOL v) {
      return noter_reglage(L"IsZoomControlEnabled", v);
    };
    t.put_AreDevToolsEnabled = [](ICoreWebView2Settings*, BOOL v) { return noter_reglage(L"AreDevToolsEnabled", v); };
    t.put_IsStatusBarEnabled = [](ICoreWebView2Settings*, BOOL v) { return noter_reglage(L"IsStatusBarEnabled", v); };
    t.put_IsWebMessageEnabled = [](ICoreWebView2Settings*, BOOL v) { return noter_reglage(L"IsWebMessageEnabled", v); };
  }
};

struct Vue : Objet<Vue, ICoreWebView2, ICoreWebView2Vtbl> {
  // The view is closed by the controller's Close or by a browser exit, and every view method then
  // returns kVueFermee.
  bool fermee = false;
  std::wstring source = L"about:blank";
  std::uint64_t navigation = 0;
  Abonnes<ICoreWebView2NavigationStartingEventHandler> navigations;
  Abonnes<ICoreWebView2WebMessageReceivedEventHandler> messages;
  Abonnes<ICoreWebView2ProcessFailedEventHandler> echecs;
  Abonnes<ICoreWebView2NewWindowRequestedEventHandler> fenetres;
  Abonnes<ICoreWebView2WebResourceRequestedEventHandler> ressources;

  // vues_vivantes counts views not yet released: it goes up on construction and down on
  // destruction.
  Vue() { compter("vues_vivantes"); }
  ~Vue() { --etat().compteurs["vues_vivantes"]; }

  // NavigationStarting, then the page is there unless the window cancelled it.
  bool naviguer(const std::wstring& adresse) {
    // The args start with one reference, taken over here; a handler that keeps them must AddRef
    // its own.
    Ref<ICoreWebView2NavigationStartingEventArgs> args =
        Ref<ICoreWebView2NavigationStartingEventArgs>::prendre((new ArgsNavigation)->pointeur());
    auto* a = ArgsNavigation::de(args.get());
    a->adresse = adresse;
    // The address is noted before the event, so cancelled navigations are listed too.
    noter("navigations", adresse);
    navigations.lever(&com, args.get());
    // When cancelled, source stays unchanged and no load is counted.
    if (a->annulee) return false;
    source = adresse;
    compter("chargements");
    return true;
  }

  void naviguer_plus_tard(std::wstring adresse) {
    // This holds the view until the deferred action runs, even if the window has released it; a
    // view closed by then skips the navigation.
    Ref<ICoreWebView2> moi(&com);
    differer([moi, adresse] {
      Vue* v = de(moi.get());
      if (!v->fermee) v->naviguer(adresse);
    });
  }

  static void completer(ICoreWebView2Vtbl& t) {
    t.get_Settings = [](ICoreWebView2* s, ICoreWebView2Settings** r) -> HRESULT {
      if (de(s)->fermee) return kVueFermee;
      *r = (new Reglages)->pointeur();
      return S_OK;
    };
    t.get_Source = [](ICoreWebView2* s, LPWSTR* uri) -> HRESULT {
      if (de(s)->fermee) return kVueFermee;
      *uri = copie_com(de(s)->source);
      return S_OK;
    };
    t.Navigate = [](ICoreWebView2* s, LPCWSTR uri) -> HRESULT {
      if (de(s)->fermee) return kVueFermee;
      compter("navigate");
      de(s)->naviguer_plus_tard(uri);
      return S_OK;
    };
    t.Reload = [](ICoreWebView2* s) -> HRESULT {
      if (de(s)->fermee) return kVueFermee;
      compter("rechargements");
      // Reload navigates again to the current source, through NavigationStarting like any other
      // navigation.
      de(s)->naviguer_plus_tard(de(s)->source);
      return S_OK;
    };
    t.AddScriptToExecuteOnDocumentCreated =
        [](ICoreWebView2* s, LPCWSTR script,
           ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* h) -> HRESULT {
      if (de(s)->fermee) return kVueFermee;
      noter("scripts", script);
      Ref<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> gestionnaire(h);
      // The completion runs from the message loop with S_OK and the same id "script-1" for every
      // script.
      differer([gestionnaire] { gestionnaire.get()->lpVtbl->Invoke(gestionnaire.get(), S_OK, L"script-1"); });
      return S_OK;
    };
    t.PostWebMessageAsJson = [](ICoreWebView2* s, LPCWSTR json) -> HRESULT {
      if (de(s)->fermee) return kVueFermee;
      compter("messages_vers_page");
      noter("messages_vers_page", json);
      return S_OK;
    };
    // The filter text is noted, and its context is ignored.
    t.AddWebResourceRequestedFilter = [](ICoreWebView2* s, LPCWSTR filtre,
                                         COREWEBVIEW2_WEB_RESOURCE_CONTEXT) -> HRESULT {
      if (de(s)->fermee) return kVueFermee;
      noter("filtres", filtre);
      return S_OK;
    };
    t.add_NavigationStarting = [](ICoreWebView2* s, ICoreWebView2NavigationStartingEventHandler* h,
                                  EventRegistrationToken* j) { return de(s)->navigations.ajouter(h, j); };
    t.remove_NavigationStarting = [](ICoreWebView2* s, EventRegistrationToken j) {
      return de(s)->navigations.retirer(j);
    };
    t.add_WebMessageReceived = [](ICoreWebView2* s, ICoreWebView2WebMessageReceivedEventHandler* h,
                                  EventRegistrationToken* j) { return de(s)->messages.ajouter(h, j); };
    t.remove_WebMessageReceived = [](ICoreWebView2* s, EventRegistrationToken j) { return de(s)->messages.retirer(j); };
    t.add_ProcessFailed = [](ICoreWebView2* s, ICoreWebView2ProcessFailedEventHandler* h, EventRegistrationToken* j) {
      return de(s)->echecs.ajouter(h, j);
    };
    t.remove_ProcessFailed = [](ICoreWebView2* s, EventRegistrationToken j) { return de(s)->echecs.retirer(j); };
    t.add_NewWindowRequested = [](ICoreWebView2* s, ICoreWebView2NewWindowRequestedEventHandler* h,
                                  EventRegistrationToken* j) { return de(s)->fenetres.ajouter(h, j); };
    t.remove_NewWindowRequested = [](ICoreWebView2* s, EventRegistrationToken j) { return de(s)->fenetres.retirer(j); };
    t.add_WebResourceRequested = [](ICoreWebView2* s, ICoreWebView2WebResourceRequestedEventHandler* h,
                                    EventRegistrationToken* j) { return de(s)->ressources.ajouter(h, j); };
    t.remove_WebResourceRequested = [](ICoreWebView2* s, EventRegistrationToken j) {
      return de(s)->ressources.retirer(j);
    };
  }
};

struct Controleur : Objet<Controleur, ICoreWebView2Controller, ICoreWebView2ControllerVtbl> {
  Ref<ICoreWebView2> vue;
  HWND parente = nullptr;

  // A controller counts as closed when its view is, so a browser exit that closes the view also
  // closes the controller.
  bool fermee() const { return Vue::de(vue.get())->fermee; }

  static void completer(ICoreWebView2ControllerVtbl& t) {
    t.get_CoreWebView2 = [](ICoreWebView2Controller* s, ICoreWebView2** r) -> HRESULT {
      if (de(s)->fermee()) return kVueFermee;
      Ref<ICoreWebView2> copie = de(s)->vue;
      copie.get()->lpVtbl->AddRef(copie.get());
      *r = copie.get();
      return S_OK;
    };
    // Bounds live in Etat rather than in the controller, and get_Bounds and get_ParentWindow still
    // answer once closed.
    t.put_Bounds = [](ICoreWebView2Controller* s, RECT bornes) -> HRESULT {
      if (de(s)->fermee()) return kVueFermee;
      etat().bornes = bornes;
      return S_OK;
    };
    t.get_Bounds = [](ICoreWebView2Controller*, RECT* bornes) -> HRESULT {
      *bornes = etat().bornes;
      return S_OK;
    };
    t.MoveFocus = [](ICoreWebView2Controller* s, COREWEBVIEW2_MOVE_FOCUS_REASON) -> HRESULT {
      if (de(s)->fermee()) return kVueFermee;
      compter("move_focus");
      return S_OK;
    };
    t.NotifyParentWindowPositionChanged = [](ICoreWebView2Controller* s) -> HRESULT {
      if (de(s)->fermee()) return kVueFermee;
      compter("position_parent");
      return S_OK;
    };
    t.get_ParentWindow = [](ICoreWebView2Controller* s, HWND* parente) -> HRESULT {
      *parente = de(s)->parente;
      return S_OK;
    };
    // fermetures counts only the first closing, and not a Close that follows a browser exit, which
    // has already closed the view. The live view is dropped only if it belongs to this controller.
    t.Close = [](ICoreWebView2Controller* s) -> HRESULT {
      Vue* v = Vue::de(de(s)->vue.get());
      if (!v->fermee) {
        compter("fermetures");
        v->fermee = true;
      }
      if (etat().vue.get() == de(s)->vue.get()) etat().vue = Ref<ICoreWebView2>();
      return S_OK;
    };
  }
};

struct Environnement : Objet<Environnement, ICoreWebView2Environment, ICoreWebView2EnvironmentVtbl> {
  static void completer(ICoreWebView2EnvironmentVtbl& t) {
    t.CreateCoreWebView2Controller = [](ICoreWebView2Environment*, HWND parente,
                                        ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* h) -> HRESULT {
      // A null handler is refused before anything is counted.
      if (h == nullptr) return E_POINTER;
      compter("controleurs");
      // The call is counted even when refused. DOUBLE_REFUSER returns its code now and never calls
      // the handler, DOUBLE_SILENCE keeps the handler and returns S_OK, and the other modes answer
      // later from the loop.
      const Reponse r = prochaine(etat().controleur);
      if (r.mode == DOUBLE_REFUSER) return r.code;
      Ref<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> gestionnaire(h);
      if (r.mode == DOUBLE_SILENCE) {
        // In the C form every interface begins with the IUnknown entries, so the handler can be
        // held as IUnknown.
        etat().jamais_appeles.push_back(Ref<IUnknown>(reinterpret_cast<IUnknown*>(h)));
        return S_OK;
      }
      // On failure the handler gets the set code and no controller. Otherwise controller and view
      // are built only when the completion runs, and the view becomes the live one.
      differer([gestionnaire, parente, r] {
        if (r.mode == DOUBLE_ECHOUER) {
          gestionnaire.get()->lpVtbl->Invoke(gestionnaire.get(), r.code, nullptr);
          return;
        }
        // The Refs release the creation references after Invoke, so the window must AddRef
        // whatever it keeps.
        auto controleur = Ref<ICoreWebView2Controller>::prendre((new Controleur)->pointeur());
        Controleur* c = Controleur::de(controleur.get());
        c->vue = Ref<ICoreWebView2>::prendre((new Vue)->pointeur());
        c->parente = parente;
        etat().vue = c->vue;
        etat().parente = parente;
        gestionnaire.get()->lpVtbl->Invoke(gestionnaire.get(), S_OK, controleur.get());
      });
      return S_OK;
    };
    t.CreateWebResourceResponse = [](ICoreWebView2Environment*, IStream* flux, int statut, LPCWSTR, LPCWSTR entetes,
                                     ICoreWebView2WebResourceResponse** r) -> HRESULT {
      auto* reponse = new ReponseWeb;
      reponse->statut = statut;
      reponse->entetes = entetes != nullptr ? entetes : L"";
      if (flux != nullptr) {
        // The stream is read to its end in 4096-byte chunks: 10,000 bytes arrive as 4,096, 4,096
        // and 1,808, and then a read of 0, or a failed read, stops the loop.
        char tampon[4096];
        ULONG lus = 0;
        while (SUCCEEDED(flux->lpVtbl->Read(flux, tampon, sizeof tampon, &lus)) && lus > 0) {
          reponse->contenu.append(tampon, lus);
        }
      }
      *r = reponse->pointeur();
      return S_OK;
    };
  }
};

// ---- The double's own window: deferred actions and calls from other threads --

LRESULT CALLBACK procedure_double(HWND fenetre, UINT message, WPARAM w, LPARAM l) {
  // Messages left from actions cleared by a reset find an empty queue and do nothing.
  if (message == kMessageDiffere) {
    if (etat().differees.empty()) return 0;
    // The action is moved out and popped before it runs, so an action that defers another simply
    // appends to the queue.
    auto action = std::move(etat().differees.front());
    etat().differees.pop_front();
    action();
    return 0;
  }
  // l points at a std::function owned by the sender; SendMessageW blocks the sender until this
  // returns, so the pointer stays valid.
  if (message == kMessageAppel) {
    (*reinterpret_cast<std::function<void()>*>(l))();
    return 0;
  }
  return ::DefWindowProcW(fenetre, message, w, l);
}

// Runs on the window's thread, now.
void sur_le_fil(const std::function<void()>& action) {
  // The action runs directly before the double's window exists or when already on its thread.
  // Otherwise SendMessageW runs it on that thread and waits, which needs that thread to be pumping
  // messages.
  if (etat().fenetre_double == nullptr || ::GetCurrentThreadId() == etat().fil) {
    action();
    return;
  }
  ::SendMessageW(etat().fenetre_double, kMessageAppel, 0,
                 reinterpret_cast<LPARAM>(const_cast<std::function<void()>*>(&action)));
}

Vue* vue_vivante() {
  // This is null when there is no view or the live one is closed, and the test entry points then
  // do nothing.
  Vue* v = etat().vue ? Vue::de(etat().vue.get()) : nullptr;
  return v != nullptr && !v->fermee ? v : nullptr;
}

}  // namespace

// ---- The loader's function -------------------------------------------------

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
    CreateCoreWebView2EnvironmentWithOptions(PCWSTR, PCWSTR dossier_donnees, ICoreWebView2EnvironmentOptions*,
                                             ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* h) {
  // A null handler is refused uncounted; otherwise the call is counted, the data folder noted, and
  // the environment setting chooses the answer as for controllers.
  if (h == nullptr) return E_POINTER;
  compter("environnements");
  noter("donnees", dossier_donnees != nullptr ? dossier_donnees : L"");
  const Reponse r = prochaine(etat().environnement);
  if (r.mode == DOUBLE_REFUSER) return r.code;
  if (r.mode == DOUBLE_SILENCE) {
    etat().jamais_appeles.push_back(Ref<IUnknown>(reinterpret_cast<IUnknown*>(h)));
    return S_OK;
  }
  Ref<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> gestionnaire(h);
  differer([gestionnaire, r] {
    if (r.mode == DOUBLE_ECHOUER) {
      gestionnaire.get()->lpVtbl->Invoke(gestionnaire.get(), r.code, nullptr);
      return;
    }
    // Each answering call makes a fresh environment, released after Invoke unless the window keeps
    // it.
    auto environnement = Ref<ICoreWebView2Environment>::prendre((new Environnement)->pointeur());
    gestionnaire.get()->lpVtbl->Invoke(gestionnaire.get(), S_OK, environnement.get());
  });
  return S_OK;
}

// ---- What the tests ask ----------------------------------------------------

ZEPHAL_DOUBLE_API void double_webview2_reinitialiser(void) {
  Etat& e = etat();
  // Only the first call creates the message-only window. Its thread becomes fil, and that thread's
  // message loop is where deferred actions and sent calls run.
  if (e.fenetre_double == nullptr) {
    WNDCLASSEXW classe{};
    classe.cbSize = sizeof classe;
    classe.lpfnWndProc = &procedure_double;
    classe.hInstance = ::GetModuleHandleW(nullptr);
    classe.lpszClassName = kClasse;
    ::RegisterClassExW(&classe);
    e.fenetre_double =
        ::CreateWindowExW(0, kClasse, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, classe.hInstance, nullptr);
    e.fil = ::GetCurrentThreadId();
  }
  // Actions left by a previous test are dropped; their posted messages find none.
  e.differees.clear();
  // Both steps go back to answering every time.
  e.environnement = Reponse{};
  e.controleur = Reponse{};
  // vues_vivantes survives the reset, so a view from an earlier test released later brings it back
  // down rather than below zero.
  const long vivantes = e.compteurs["vues_vivantes"];
  e.compteurs.clear();
  e.compteurs["vues_vivantes"] = vivantes;
  e.textes.clear();
  e.bornes = RECT{};
  e.parente = nullptr;
  // Only the double's own reference to the last view is dropped; references the window still holds
  // keep it alive.
  e.vue = Ref<ICoreWebView2>();
  // Handlers kept by DOUBLE_SILENCE are released here.
  e.jamais_appeles.clear();
}

// Names other than environnement and controleur change nothing. For example ("controleur",
// DOUBLE_ECHOUER, E_FAIL, 1) makes the next controller creation fail with E_FAIL and the one after
// answer.
ZEPHAL_DOUBLE_API void double_webview2_regler(const char* etape, int reponse, long code, int nombre) {
  sur_le_fil([&] {
    Reponse r{reponse, static_cast<HRESULT>(code), nombre};
    if (std::strcmp(etape, "environnement") == 0) etat().environnement = r;
    if (std::strcmp(etape, "controleur") == 0) etat().controleur = r;
  });
}

ZEPHAL_DOUBLE_API long double_webview2_compteur(const char* nom) {
  long valeur = 0;
  sur_le_fil([&] {
    // find is used rather than operator[], so reading a counter never creates it.
    auto trouve = etat().compteurs.find(nom);
    valeur = trouve == etat().compteurs.end() ? 0 : trouve->second;
  });
  return valeur;
}

ZEPHAL_DOUBLE_API int double_webview2_texte(const char* liste, int index, wchar_t* tampon, int taille) {
  int longueur = -1;
  sur_le_fil([&] {
    const auto& textes = etat().textes[liste];
    const int n = static_cast<int>(textes.size());
    // Negative indices count from the end, so -1 is the last text; out of range returns -1.
    const int i = index < 0 ? n + index : index;
    if (i < 0 || i >= n) return;
    const std::wstring& texte = textes[static_cast<std::size_t>(i)];
    longueur = static_cast<int>(texte.size());
    if (taille > 0) {
      // At most taille - 1 characters are copied, always followed by a NUL, and the full length is
      // returned. A 10-character text with taille 4 copies 3 and returns 10, and taille 0 only
      // asks the length.
      const int copie = longueur < taille - 1 ? longueur : taille - 1;
      std::memcpy(tampon, texte.data(), static_cast<std::size_t>(copie) * sizeof(wchar_t));
      tampon[copie] = L'\0';
    }
  });
  return longueur;
}

ZEPHAL_DOUBLE_API RECT double_webview2_bornes(void) {
  RECT bornes{};
  sur_le_fil([&] { bornes = etat().bornes; });
  return bornes;
}

ZEPHAL_DOUBLE_API HWND double_webview2_fenetre_parente(void) {
  HWND parente = nullptr;
  sur_le_fil([&] { parente = etat().parente; });
  return parente;
}

ZEPHAL_DOUBLE_API int double_webview2_attendre_file(void) {
  // This manual-reset event is set by an action deferred behind every action already queued.
  HANDLE fait = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Posted messages are handled in order: this one comes after those before it.
  sur_le_fil([&] { differer([fait] { ::SetEvent(fait); }); });
  // The result is 1 once all earlier deferred actions have run, or 0 after 10 seconds.
  const bool vu = ::WaitForSingleObject(fait, 10'000) == WAIT_OBJECT_0;
  ::CloseHandle(fait);
  return vu ? 1 : 0;
}

ZEPHAL_DOUBLE_API int double_webview2_naviguer(const wchar_t* adresse) {
  int annulee = 1;
  sur_le_fil([&] {
    // Unlike Navigate this is synchronous: it returns 1 when a handler cancelled or there is no
    // live view, and 0 when the page loaded.
    if (Vue* v = vue_vivante()) annulee = v->naviguer(adresse) ? 0 : 1;
  });
  return annulee;
}

ZEPHAL_DOUBLE_API void double_webview2_message(const wchar_t* source, const wchar_t* json) {
  sur_le_fil([&] {
    Vue* v = vue_vivante();
    if (v == nullptr) return;
    auto args = Ref<ICoreWebView2WebMessageReceivedEventArgs>::prendre((new ArgsMessage)->pointeur());
    ArgsMessage::de(args.get())->source = source;
    ArgsMessage::de(args.get())->json = json;
    // WebMessageReceived is raised now with the test's source and JSON; with no live view the
    // message is dropped.
    v->messages.lever(&v->com, args.get());
  });
}

ZEPHAL_DOUBLE_API void double_webview2_processus_echoue(int genre) {
  sur_le_fil([&] {
    Vue* v = vue_vivante();
    if (v == nullptr) return;
    // This keeps the view alive through the handlers, since clearing etat().vue may drop the last
    // other reference.
    Ref<ICoreWebView2> garde(&v->com);
    // The browser's end closes the view before the window hears of it.
    if (genre == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
      v->fermee = true;
      etat().vue = Ref<ICoreWebView2>();
    }
    auto args = Ref<ICoreWebView2ProcessFailedEventArgs>::prendre((new ArgsProcessus)->pointeur());
    ArgsProcessus::de(args.get())->genre = genre;
    v->echecs.lever(&v->com, args.get());
  });
}

ZEPHAL_DOUBLE_API int double_webview2_nouvelle_fenetre(const wchar_t* adresse) {
  int traitee = 0;
  sur_le_fil([&] {
    Vue* v = vue_vivante();
    if (v == nullptr) return;
    auto args = Ref<ICoreWebView2NewWindowRequestedEventArgs>::prendre((new ArgsFenetre)->pointeur());
    ArgsFenetre::de(args.get())->adresse = adresse;
    v->fenetres.lever(&v->com, args.get());
    // The result is 1 when some handler set Handled, and 0 otherwise or with no live view.
    traitee = ArgsFenetre::de(args.get())->traitee ? 1 : 0;
  });
  return traitee;
}

ZEPHAL_DOUBLE_API int double_webview2_requete(const wchar_t* adresse, wchar_t* entetes, int taille_entetes,
                                              char* contenu, int taille_contenu) {
  int statut = 0;
  sur_le_fil([&] {
    Vue* v = vue_vivante();
    if (v == nullptr) return;
    auto requete = Ref<ICoreWebView2WebResourceRequest>::prendre((new Requete)->pointeur());
    Requete::de(requete.get())->adresse = adresse;
    auto args = Ref<ICoreWebView2WebResourceRequestedEventArgs>::prendre((new ArgsRessource)->pointeur());
    ArgsRessource::de(args.get())->requete = requete;
    // A handler answers through put_Response; without one, the returned status stays 0.
    v->ressources.lever(&v->com, args.get());
    const auto& reponse = ArgsRessource::de(args.get())->reponse;
    if (!reponse) return;
    const ReponseWeb* r = ReponseWeb::de(reponse.get());
    statut = r->statut;
    if (taille_entetes > 0) {
      // Headers and content are each cut to their buffer size minus one and NUL-terminated, and
      // unlike double_webview2_texte the full lengths are not reported.
      const std::size_t n = std::min<std::size_t>(r->entetes.size(), static_cast<std::size_t>(taille_entetes - 1));
      std::memcpy(entetes, r->entetes.data(), n * sizeof(wchar_t));
      entetes[n] = L'\0';
    }
    if (taille_contenu > 0) {
      const std::size_t n = std::min<std::size_t>(r->contenu.size(), static_cast<std::size_t>(taille_contenu - 1));
      std::memcpy(contenu, r->contenu.data(), n);
      contenu[n] = '\0';
    }
  });
  return statut;
}
