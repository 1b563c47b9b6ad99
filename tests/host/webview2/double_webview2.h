#pragma once

// What the tests of the WebView2 window ask of the runtime's double
// (double_webview2.cpp, built as the WebView2Loader.dll beside the test): how it
// answers, what the window did with it, and events from the page's side. Plain C
// types only: the double and the test are two modules.
//
// Every call runs on the window's thread (the one that called
// double_webview2_reinitialiser), so a test thread may drive the double while the
// window's message loop runs; a call from another thread waits for its turn there.
#include <windows.h>

#ifdef ZEPHAL_DOUBLE_WEBVIEW2
#define ZEPHAL_DOUBLE_API extern "C" __declspec(dllexport)
#else
#define ZEPHAL_DOUBLE_API extern "C" __declspec(dllimport)
#endif

// How one start-up step answers: with its object, with a failure code given to
// the completion handler, never (the handler is kept and never called), or at
// once by the call itself failing.
enum DoubleReponse { DOUBLE_REPONDRE = 0, DOUBLE_ECHOUER = 1, DOUBLE_SILENCE = 2, DOUBLE_REFUSER = 3 };

// Forgets every object and record; steps answer normally. Called first, from the
// thread that will run the window.
ZEPHAL_DOUBLE_API void double_webview2_reinitialiser(void);
// etape: "environnement" or "controleur". A number of steps (nombre) answer this
// way, later ones normally again; nombre <= 0: all of them.
ZEPHAL_DOUBLE_API void double_webview2_regler(const char* etape, int reponse, long code, int nombre);

// Counters: "environnements" (creations asked), "controleurs", "move_focus",
// "position_parent", "navigate", "rechargements", "chargements" (navigations that
// went through), "fermetures" (Close), "messages_vers_page", "vues_vivantes".
ZEPHAL_DOUBLE_API long double_webview2_compteur(const char* nom);
// Texts recorded in order, by list: "navigations" (every NavigationStarting
// raised), "messages_vers_page" (JSON posted to the page), "scripts" (added on
// document creation), "filtres" (resource filters), "reglages" ("nom=valeur"),
// "donnees" (user data folders). Copies entry `index` (negative: from the end)
// and returns its length, or -1 when there is none.
ZEPHAL_DOUBLE_API int double_webview2_texte(const char* liste, int index, wchar_t* tampon, int taille);
// The view's bounds last set by the window, and that window.
ZEPHAL_DOUBLE_API RECT double_webview2_bornes(void);
ZEPHAL_DOUBLE_API HWND double_webview2_fenetre_parente(void);

// Returns once everything already posted to the window's thread has been
// handled (0 if that takes more than 10 s).
ZEPHAL_DOUBLE_API int double_webview2_attendre_file(void);

// The page's side. A navigation the page starts: 1 when the window cancelled it.
ZEPHAL_DOUBLE_API int double_webview2_naviguer(const wchar_t* adresse);
// A message the page posts from `source`.
ZEPHAL_DOUBLE_API void double_webview2_message(const wchar_t* source, const wchar_t* json);
// One of the runtime's processes failed (COREWEBVIEW2_PROCESS_FAILED_KIND). The
// browser process's end closes every view, as the runtime does.
ZEPHAL_DOUBLE_API void double_webview2_processus_echoue(int genre);
// The page asks for a window: 1 when the window handled it (none opened).
ZEPHAL_DOUBLE_API int double_webview2_nouvelle_fenetre(const wchar_t* adresse);
// A request of the page to `adresse`: the status the window answered (0 for no
// answer), its headers and body copied into the buffers (truncated).
ZEPHAL_DOUBLE_API int double_webview2_requete(const wchar_t* adresse, wchar_t* entetes, int taille_entetes,
                                              char* contenu, int taille_contenu);
