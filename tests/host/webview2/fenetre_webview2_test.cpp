// The WebView2 window's life, against the runtime's double (double_webview2.cpp,
// loaded as WebView2Loader.dll from this program's folder). The window runs on
// the test's thread; a pilot thread plays the page and the user, and closes the
// window at the end whatever happened.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "double_webview2.h"
#include "shell/shell_webview2.h"

namespace zephal::shell {
namespace {

using namespace std::chrono_literals;

constexpr wchar_t kPage[] = L"https://app.zephal.invalid/index.html";
constexpr wchar_t kTitreProduit[] = L"ZEPHAL Trelmo Pro";
constexpr char kIndex[] = "<!doctype html><title>ZEPHAL</title>";
constexpr auto kAttente = 10s;  // generous: Wine starts slowly on a loaded machine

bool attendre(const std::function<bool()>& condition) {
  const auto fin = std::chrono::steady_clock::now() + kAttente;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > fin) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

std::wstring texte(const char* liste, int index) {
  wchar_t tampon[8192];
  return double_webview2_texte(liste, index, tampon, 8192) < 0 ? L"(aucun)" : std::wstring(tampon);
}

std::vector<std::wstring> textes(const char* liste) {
  std::vector<std::wstring> tous;
  wchar_t tampon[8192];
  for (int i = 0; double_webview2_texte(liste, i, tampon, 8192) >= 0; ++i) tous.emplace_back(tampon);
  return tous;
}

// The message boxes the window shows, by their title.
std::vector<HWND> boites(const wchar_t* titre) {
  struct Recherche {
    const wchar_t* titre;
    std::vector<HWND> trouvees;
  } recherche{titre, {}};
  ::EnumWindows(
      [](HWND f, LPARAM l) -> BOOL {
        auto* r = reinterpret_cast<Recherche*>(l);
        wchar_t classe[64] = {};
        wchar_t titre_fenetre[256] = {};
        ::GetClassNameW(f, classe, 64);
        ::GetWindowTextW(f, titre_fenetre, 256);
        if (std::wstring(classe) == L"#32770" && r->titre == std::wstring(titre_fenetre)) r->trouvees.push_back(f);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&recherche));
  return recherche.trouvees;
}

// The texts of a box's static controls, end to end.
std::wstring texte_boite(HWND boite) {
  std::wstring tout;
  ::EnumChildWindows(
      boite,
      [](HWND f, LPARAM l) -> BOOL {
        wchar_t morceau[1024] = {};
        ::GetWindowTextW(f, morceau, 1024);
        *reinterpret_cast<std::wstring*>(l) += morceau;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&tout));
  return tout;
}

std::wstring large(const std::string& utf8) {
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring texte(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), texte.data(), n);
  return texte;
}

class FenetreWebView2 : public ::testing::Test {
 protected:
  void SetUp() override {
    double_webview2_reinitialiser();
    dossier_ = std::filesystem::temp_directory_path() / ("zephal-webview2-" + std::to_string(::GetCurrentProcessId()));
    std::filesystem::create_directories(dossier_);
  }
  void TearDown() override {
    std::error_code ignore;
    std::filesystem::remove_all(dossier_, ignore);
  }

  Configuration configuration() {
    Configuration c;
    c.nom_produit = "ZEPHAL Trelmo Pro";
    c.version = "0.0.0";
    c.fenetre = Fenetre{"ZEPHAL Trelmo Pro", "ZEPHAL Trelmo Pro", 1200, 800, 360, 560};
    c.page_entree = "index.html";
    c.lecture_asset = [](std::string_view chemin) -> std::optional<Asset> {
      // As the store: the key is the path without its leading slashes.
      while (chemin.starts_with('/')) chemin.remove_prefix(1);
      if (chemin == "index.html") return Asset(std::string(kIndex), "text/html");
      return std::nullopt;
    };
    c.gestionnaire = [this](std::string_view commande, const Json& arguments) -> CommandResult {
      appels_.fetch_add(1);
      if (commande == "bloquer") {
        bloque_.set_value();
        liberation_.get_future().wait();
        return Json("réponse tardive");
      }
      if (commande == "echo") return arguments;
      return std::unexpected("Commande inconnue : " + std::string(commande));
    };
    c.dossier_donnees_web = dossier_ / "webview";
    c.dossier_cache_web = dossier_ / "cache";
    c.dossier_navigateur = dossier_ / "navigateur";
    return c;
  }

  // Runs the window until the pilot has played its part; the window is closed
  // afterwards in any case. Returns what the window's run returned.
  std::expected<void, std::string> executer(const std::function<void(HWND)>& pilote, webview2::Limites limites = {}) {
    shell_ = creer_shell_webview2(configuration(), limites);
    fini_ = false;
    HANDLE pilote_fini = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread fil([&] {
      HWND fenetre = nullptr;
      if (attendre([&] { return fini_ || ::IsWindowVisible(fenetre = double_webview2_fenetre_parente()); }) && !fini_) {
        pilote(fenetre);
      }
      if (!fini_ && fenetre != nullptr) ::PostMessageW(fenetre, WM_CLOSE, 0, 0);
      ::SetEvent(pilote_fini);
    });
    auto resultat = shell_->executer();
    fini_ = true;
    // The pilot's calls to the double run on this thread: it keeps answering them.
    while (::MsgWaitForMultipleObjects(1, &pilote_fini, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
      MSG message;
      while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    }
    fil.join();
    ::CloseHandle(pilote_fini);
    return resultat;
  }

  // The window's run that fails: no pilot, nothing shown.
  std::expected<void, std::string> demarrer_sans_succes(webview2::Limites limites) {
    bool montree = false;
    auto resultat = executer([&](HWND) { montree = true; }, limites);
    EXPECT_FALSE(montree) << "la fenêtre s'est montrée";
    return resultat;
  }

  std::filesystem::path dossier_;
  std::unique_ptr<Shell> shell_;
  std::atomic<bool> fini_ = false;  // the window's run has returned
  std::atomic<int> appels_ = 0;
  std::promise<void> bloque_;
  std::promise<void> liberation_;
};

TEST_F(FenetreWebView2, DemarreCacheePuisOuvreLaPageDeLApplication) {
  auto resultat = executer([&](HWND fenetre) {
    EXPECT_EQ(double_webview2_compteur("environnements"), 1);
    EXPECT_EQ(double_webview2_compteur("controleurs"), 1);
    EXPECT_EQ(texte("donnees", 0), (dossier_ / "webview").wstring());
    EXPECT_EQ(texte("filtres", 0), L"https://app.zephal.invalid/*");
    EXPECT_EQ(textes("reglages"), (std::vector<std::wstring>{L"IsZoomControlEnabled=0", L"AreDevToolsEnabled=0",
                                                             L"IsStatusBarEnabled=0", L"IsWebMessageEnabled=1"}));
    EXPECT_NE(texte("scripts", 0).find(L"window.chrome && window.chrome.webview"), std::wstring::npos);
    // The bridge is there before the page is asked for.
    ASSERT_TRUE(attendre([] { return double_webview2_compteur("chargements") == 1; }));
    EXPECT_EQ(textes("navigations"), std::vector<std::wstring>{kPage});
    EXPECT_GE(double_webview2_compteur("move_focus"), 1);

    // The view fills the window's inner area: 1200 × 800 at 96 dpi.
    RECT zone{};
    ::GetClientRect(fenetre, &zone);
    const RECT bornes = double_webview2_bornes();
    EXPECT_EQ(bornes.right - bornes.left, zone.right);
    EXPECT_EQ(bornes.bottom - bornes.top, zone.bottom);
    if (::GetDpiForWindow(fenetre) == 96) {
      EXPECT_EQ(zone.right, 1200);
      EXPECT_EQ(zone.bottom, 800);
    }

    // Pages come from the store; an unknown route gets the entry page; another
    // origin gets no answer of the window.
    wchar_t entetes[2048];
    char contenu[256];
    EXPECT_EQ(double_webview2_requete(kPage, entetes, 2048, contenu, 256), 200);
    EXPECT_STREQ(contenu, kIndex);
    EXPECT_NE(std::wstring(entetes).find(L"Content-Security-Policy: "), std::wstring::npos);
    EXPECT_NE(std::wstring(entetes).find(L"Content-Type: text/html"), std::wstring::npos);
    EXPECT_EQ(double_webview2_requete(L"https://app.zephal.invalid/voyages/12", entetes, 2048, contenu, 256), 200);
    EXPECT_STREQ(contenu, kIndex);
    EXPECT_EQ(double_webview2_requete(L"https://cdn.example/x.js", entetes, 2048, contenu, 256), 0);
  });
  EXPECT_TRUE(resultat.has_value()) << resultat.error();
  shell_.reset();
  // Closed and released: no view of the runtime outlives the window.
  EXPECT_EQ(double_webview2_compteur("fermetures"), 1);
  EXPECT_EQ(double_webview2_compteur("vues_vivantes"), 0);
}

TEST_F(FenetreWebView2, UnDemarrageQuiEchoueOuNeRepondJamaisRendLaMainAvecSaRaison) {
  const webview2::Limites courtes{500, 2};
  struct {
    const char* etape;
    int reponse;
    long code;
    std::string raison;
  } cas[] = {
      {"environnement", DOUBLE_REFUSER, static_cast<long>(0x80070002),
       "Microsoft Edge WebView2 n'est pas installé : installez « WebView2 Runtime » depuis le site de Microsoft"},
      {"environnement", DOUBLE_ECHOUER, static_cast<long>(E_FAIL), "WebView2 ne démarre pas (0x80004005)"},
      {"controleur", DOUBLE_REFUSER, static_cast<long>(E_ACCESSDENIED), "la vue WebView2 ne se crée pas (0x80070005)"},
      {"controleur", DOUBLE_ECHOUER, static_cast<long>(0x8007139F), "la vue WebView2 ne se crée pas (0x8007139F)"},
      // Callbacks that never come: the time limit ends the wait.
      {"environnement", DOUBLE_SILENCE, 0, "WebView2 ne répond pas au démarrage (0,5 s)"},
      {"controleur", DOUBLE_SILENCE, 0, "WebView2 ne répond pas au démarrage (0,5 s)"},
  };
  for (const auto& c : cas) {
    double_webview2_reinitialiser();
    double_webview2_regler(c.etape, c.reponse, c.code, 0);
    auto resultat = demarrer_sans_succes(courtes);
    ASSERT_FALSE(resultat.has_value()) << c.raison;
    EXPECT_EQ(resultat.error(), c.raison);
    shell_.reset();
    // Nothing left that would close the message box saying why at once.
    MSG message;
    EXPECT_FALSE(::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << c.raison;
  }
}

TEST_F(FenetreWebView2, SeulesLesPagesDeLApplicationSOuvrentEtAucuneFenetreDeux) {
  auto resultat = executer([&](HWND) {
    ASSERT_TRUE(attendre([] { return double_webview2_compteur("chargements") == 1; }));
    struct {
      const wchar_t* adresse;
      int annulee;
    } cas[] = {
        {L"https://app.zephal.invalid/rejoindre-equipe", 0},
        {L"about:blank", 0},
        {L"blob:https://app.zephal.invalid/4a1c-2b", 0},
        {L"https://app.zephal.invalid.example.org/index.html", 1},
        {L"https://wa.me/22890000000", 1},
        {L"data:text/html,<script>1</script>", 1},
        {L"file:///C:/Windows/win.ini", 1},
        {L"javascript:alert(1)", 1},
    };
    for (const auto& c : cas) {
      double_webview2_naviguer(kPage);  // back on the application
      EXPECT_EQ(double_webview2_naviguer(c.adresse), c.annulee) << c.adresse;
    }
    EXPECT_EQ(double_webview2_nouvelle_fenetre(L"https://wa.me/22890000000"), 1);
  });
  EXPECT_TRUE(resultat.has_value()) << resultat.error();
}

TEST_F(FenetreWebView2, LesAppelsDeLaPageSontRepondusParMessage) {
  auto resultat = executer([&](HWND) {
    ASSERT_TRUE(attendre([] { return double_webview2_compteur("chargements") == 1; }));
    const auto reponse_numero = [](long n) {
      return attendre([n] { return double_webview2_compteur("messages_vers_page") >= n; })
                 ? texte("messages_vers_page", -1)
                 : L"(pas de réponse)";
    };
    double_webview2_message(kPage, LR"({"id":7,"commande":"echo","arguments":{"nom":"Kossi"}})");
    EXPECT_EQ(reponse_numero(1), LR"({"id":7,"valeur":{"nom":"Kossi"}})");
    double_webview2_message(kPage, LR"({"id":8,"commande":"inconnue","arguments":null})");
    EXPECT_EQ(reponse_numero(2), LR"({"id":8,"erreur":"Commande inconnue : inconnue"})");
    double_webview2_message(kPage, LR"({"id":9,"arguments":null})");
    EXPECT_EQ(reponse_numero(3), LR"({"id":9,"erreur":"Appel de commande invalide : nom de commande manquant."})");

    // Another origin's page (a frame, a page that slipped through) is not heard.
    const int avant = appels_.load();
    double_webview2_message(L"https://evil.example/", LR"({"id":10,"commande":"echo","arguments":1})");
    double_webview2_message(L"https://app.zephal.invalid.example.org/",
                            LR"({"id":11,"commande":"echo","arguments":1})");
    double_webview2_message(kPage, LR"({"id":12,"commande":"echo","arguments":"fin"})");
    EXPECT_EQ(reponse_numero(4), LR"({"id":12,"valeur":"fin"})");
    EXPECT_EQ(appels_.load(), avant + 1);
  });
  EXPECT_TRUE(resultat.has_value()) << resultat.error();
}

TEST_F(FenetreWebView2, UneReponseTardiveNAtteintPasLaPageRechargee) {
  auto resultat = executer([&](HWND) {
    ASSERT_TRUE(attendre([] { return double_webview2_compteur("chargements") == 1; }));
    double_webview2_message(kPage, LR"({"id":1,"commande":"bloquer","arguments":null})");
    ASSERT_EQ(bloque_.get_future().wait_for(kAttente), std::future_status::ready);
    // The page is loaded again while its call runs; the new page's ids start over.
    ASSERT_EQ(double_webview2_naviguer(kPage), 0);
    liberation_.set_value();
    double_webview2_message(kPage, LR"({"id":1,"commande":"echo","arguments":"nouvelle page"})");
    ASSERT_TRUE(attendre([] { return double_webview2_compteur("messages_vers_page") >= 1; }));
    ASSERT_EQ(double_webview2_attendre_file(), 1);
    EXPECT_EQ(textes("messages_vers_page"), std::vector<std::wstring>{LR"({"id":1,"valeur":"nouvelle page"})"});
  });
  EXPECT_TRUE(resultat.has_value()) << resultat.error();
}

TEST_F(FenetreWebView2, UnePageQuiMeurtOuNeRepondPlusEstRechargeeEtLUtilisateurPrevenu) {
  for (int genre : {1 /* render process exited */, 2 /* render process unresponsive */}) {
    double_webview2_reinitialiser();
    auto resultat = executer([&](HWND fenetre) {
      ASSERT_TRUE(attendre([] { return double_webview2_compteur("chargements") == 1; }));
      // A frame's renderer or a helper (GPU, utility): the runtime restarts it itself.
      for (int autre : {3, 4, 6}) double_webview2_processus_echoue(autre);
      ASSERT_EQ(double_webview2_attendre_file(), 1);
      EXPECT_EQ(double_webview2_compteur("rechargements"), 0);
      EXPECT_EQ(double_webview2_compteur("environnements"), 1);
      // Reported twice (an unresponsive page is reported again every few
      // seconds): reloaded each time, one notice only.
      double_webview2_processus_echoue(genre);
      double_webview2_processus_echoue(genre);
      ASSERT_TRUE(attendre([] { return boites(kTitreProduit).size() == 1; }));
      ASSERT_TRUE(attendre([] { return double_webview2_compteur("chargements") == 3; }));
      ASSERT_EQ(double_webview2_attendre_file(), 1);
      const auto ouvertes = boites(kTitreProduit);
      ASSERT_EQ(ouvertes.size(), 1u);
      EXPECT_EQ(::GetWindow(ouvertes[0], GW_OWNER), fenetre);
      EXPECT_NE(texte_boite(ouvertes[0]).find(large(std::string(webview2::kAvisRechargement))), std::wstring::npos)
          << "texte : " << std::string(texte_boite(ouvertes[0]).begin(), texte_boite(ouvertes[0]).end());
      EXPECT_EQ(double_webview2_compteur("rechargements"), 2);
      EXPECT_EQ(textes("navigations"), (std::vector<std::wstring>{kPage, kPage, kPage}));
      ::PostMessageW(ouvertes[0], WM_COMMAND, IDOK, 0);
      ASSERT_TRUE(attendre([] { return boites(kTitreProduit).empty(); }));

      // The window goes on: the reloaded page's calls are answered.
      double_webview2_message(kPage, LR"({"id":3,"commande":"echo","arguments":true})");
      ASSERT_TRUE(attendre([] { return double_webview2_compteur("messages_vers_page") == 1; }));
      EXPECT_EQ(double_webview2_compteur("environnements"), 1);
    });
    EXPECT_TRUE(resultat.has_value()) << genre << " : " << resultat.error();
    shell_.reset();
  }
}

TEST_F(FenetreWebView2, LaFinDuMoteurLeRelanceSurLesMemesDonnees) {
  auto resultat = executer([&](HWND fenetre) {
    ASSERT_TRUE(attendre([] { return double_webview2_compteur("chargements") == 1; }));
    double_webview2_processus_echoue(0 /* browser process exited */);
    ASSERT_TRUE(attendre([] { return double_webview2_compteur("chargements") == 2; }));
    EXPECT_EQ(double_webview2_compteur("environnements"), 2);
    EXPECT_EQ(textes("donnees"),
              (std::vector<std::wstring>{(dossier_ / "webview").wstring(), (dossier_ / "webview").wstring()}));
    EXPECT_EQ(textes("navigations"), (std::vector<std::wstring>{kPage, kPage}));
    EXPECT_TRUE(::IsWindowVisible(fenetre));
    // The new view is the window's: sized, and its page answered.
    RECT zone{};
    ::GetClientRect(fenetre, &zone);
    EXPECT_EQ(double_webview2_bornes().right, zone.right);
    double_webview2_message(kPage, LR"({"id":4,"commande":"echo","arguments":4})");
    ASSERT_TRUE(attendre([] { return double_webview2_compteur("messages_vers_page") == 1; }));
    EXPECT_EQ(texte("messages_vers_page", 0), LR"({"id":4,"valeur":4})");
  });
  EXPECT_TRUE(resultat.has_value()) << resultat.error();
  shell_.reset();
  EXPECT_EQ(double_webview2_compteur("vues_vivantes"), 0);
}

TEST_F(FenetreWebView2, UnMoteurQuiNeRevientPasRendLaMainAuNavigateur) {
  const webview2::Limites limites{500, 1};
  struct {
    const char* etape;
    int reponse;
    long code;
    int arrets;  // how many times the engine ends
    std::string raison;
  } cas[] = {
      {"environnement", DOUBLE_ECHOUER, static_cast<long>(E_FAIL), 1,
       "le moteur WebView2 s'est arrêté et ne redémarre pas (WebView2 ne démarre pas (0x80004005))"},
      {"controleur", DOUBLE_SILENCE, 0, 1,
       "le moteur WebView2 s'est arrêté et ne redémarre pas (WebView2 ne répond pas au démarrage (0,5 s))"},
      {nullptr, 0, 0, 2, "le moteur WebView2 s'est arrêté et ne redémarre pas (arrêts répétés)"},
  };
  for (const auto& c : cas) {
    double_webview2_reinitialiser();
    auto resultat = executer(
        [&](HWND) {
          for (int arret = 1; arret <= c.arrets; ++arret) {
            ASSERT_TRUE(attendre([arret] { return double_webview2_compteur("chargements") == arret; }));
            // Only the start after the end answers as set.
            if (c.etape != nullptr) double_webview2_regler(c.etape, c.reponse, c.code, 0);
            double_webview2_processus_echoue(0);
          }
          // The window ends by itself; the pilot waits for it.
          EXPECT_TRUE(attendre([&] { return fini_.load(); }));
        },
        limites);
    ASSERT_FALSE(resultat.has_value()) << c.raison;
    EXPECT_EQ(resultat.error(), c.raison);
    shell_.reset();
    EXPECT_EQ(double_webview2_compteur("vues_vivantes"), 0) << c.raison;
  }
}

TEST_F(FenetreWebView2, LeClavierRevientALaPageEtLaVueSuitLaFenetre) {
  auto resultat = executer([&](HWND fenetre) {
    ASSERT_TRUE(attendre([] { return double_webview2_compteur("chargements") == 1; }));
    // Back from Alt-Tab: the keyboard goes to the page (its PIN field).
    long focus = double_webview2_compteur("move_focus");
    ::SendMessageW(fenetre, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(double_webview2_compteur("move_focus"), focus);
    ::SendMessageW(fenetre, WM_ACTIVATE, WA_CLICKACTIVE, 0);
    EXPECT_EQ(double_webview2_compteur("move_focus"), ++focus);
    ::SendMessageW(fenetre, WM_SETFOCUS, 0, 0);
    EXPECT_EQ(double_webview2_compteur("move_focus"), ++focus);

    // A later launch: the minimised window comes back, the page has the keyboard.
    ::ShowWindow(fenetre, SW_MINIMIZE);
    ASSERT_TRUE(attendre([&] { return ::IsIconic(fenetre) != FALSE; }));
    focus = double_webview2_compteur("move_focus");
    shell_->activer();
    EXPECT_TRUE(attendre([&] { return !::IsIconic(fenetre); }));
    EXPECT_TRUE(attendre([&] { return double_webview2_compteur("move_focus") > focus; }));

    // Moved: WebView2 hears of it (it places its pop-ups from there).
    const long positions = double_webview2_compteur("position_parent");
    ::SetWindowPos(fenetre, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_GT(double_webview2_compteur("position_parent"), positions);

    // Moved to a screen of another scale: the suggested rectangle is taken, the
    // view follows the inner area.
    RECT propose{60, 50, 60 + 1500, 50 + 960};
    ::SendMessageW(fenetre, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&propose));
    RECT cadre{};
    ::GetWindowRect(fenetre, &cadre);
    EXPECT_EQ(cadre.left, propose.left);
    EXPECT_EQ(cadre.top, propose.top);
    EXPECT_EQ(cadre.right - cadre.left, propose.right - propose.left);
    EXPECT_EQ(cadre.bottom - cadre.top, propose.bottom - propose.top);
    RECT zone{};
    ::GetClientRect(fenetre, &zone);
    const RECT bornes = double_webview2_bornes();
    EXPECT_EQ(bornes.right - bornes.left, zone.right);
    EXPECT_EQ(bornes.bottom - bornes.top, zone.bottom);

    // The smallest size is the window's minimum at its own scale.
    MINMAXINFO limites{};
    ::SendMessageW(fenetre, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limites));
    const UINT dpi = ::GetDpiForWindow(fenetre);
    RECT minimum{0, 0, ::MulDiv(360, static_cast<int>(dpi), 96), ::MulDiv(560, static_cast<int>(dpi), 96)};
    ::AdjustWindowRectExForDpi(&minimum, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi);
    EXPECT_EQ(limites.ptMinTrackSize.x, minimum.right - minimum.left);
    EXPECT_EQ(limites.ptMinTrackSize.y, minimum.bottom - minimum.top);
  });
  EXPECT_TRUE(resultat.has_value()) << resultat.error();
}

}  // namespace
}  // namespace zephal::shell
