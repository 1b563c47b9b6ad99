// Test build only: WebKitWebDriver starts this executable and drives the one
// window it opens, instead of a browser window of its own.
#include "shell/automatisation_gtk.h"

#include <cstdio>

namespace zephal::shell::automatisation {
namespace {

struct Pilotage {
  WebKitWebView* vue;
  std::string nom;
  std::string version;
};

WebKitWebView* fournir_vue(WebKitAutomationSession*, gpointer donnees) {
  // The signal hands out a new reference.
  return WEBKIT_WEB_VIEW(g_object_ref(static_cast<Pilotage*>(donnees)->vue));
}

void session_demarree(WebKitWebContext*, WebKitAutomationSession* session, gpointer donnees) {
  auto* pilotage = static_cast<Pilotage*>(donnees);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, pilotage->nom.c_str());
  unsigned majeur = 0, mineur = 0, correctif = 0;
  std::sscanf(pilotage->version.c_str(), "%u.%u.%u", &majeur, &mineur, &correctif);
  webkit_application_info_set_version(info, static_cast<guint64>(majeur), static_cast<guint64>(mineur),
                                      static_cast<guint64>(correctif));
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(fournir_vue), pilotage);
}

}  // namespace

bool vue_pilotee() { return true; }

void brancher(WebKitWebContext* contexte, WebKitWebView* vue, const Configuration& configuration) {
  // Lives as long as the process: the view and the context do too.
  auto* pilotage = new Pilotage{vue, configuration.nom_produit, configuration.version};
  webkit_web_context_set_automation_allowed(contexte, TRUE);
  g_signal_connect(contexte, "automation-started", G_CALLBACK(session_demarree), pilotage);
}

}  // namespace zephal::shell::automatisation
