// The shell on Linux: GTK 3 window with a WebKitGTK 4.1 web view.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <exception>
#include <memory>
#include <mutex>
#include <string>

#include "shell/automatisation_gtk.h"
#include "shell/executeur_commandes.h"
#include "shell/pont.h"
#include "shell/protocole_assets.h"
#include "shell/shell.h"

namespace zephal::shell {
namespace {

// Error text sent back by recevoir_appel when the view's current address is not the application's,
// so a page from elsewhere gets a refusal instead of a command run.
constexpr std::string_view kRefusOrigine = "Commande refusée : page étrangère à l'application.";

// Whether the page may navigate there (the shells' common policy).
bool navigation_permise(std::string_view adresse) {
  // Application addresses always pass. Any other address goes to the common policy with kOrigine.
  // The qualified call takes two arguments, so it resolves to that two-argument function and does
  // not call back into this wrapper.
  return adresse_de_l_application(adresse) || shell::navigation_permise(adresse, kOrigine);
}

// One answer on its way back from the command thread to the page.
struct ReponseEnAttente {
  // A reference taken in recevoir_appel, so the reply outlives the signal that delivered it.
  WebKitScriptMessageReply* reponse;
  // The page's JavaScript context, also referenced, so repondre can build the answer value in it
  // later.
  JSCContext* contexte;
  // Starts empty and is filled on the command thread before the pointer is handed to the main
  // loop.
  CommandResult resultat;

  // Runs only through liberer_reponse, after repondre has answered, and drops the two references
  // recevoir_appel took.
  ~ReponseEnAttente() {
    webkit_script_message_reply_unref(reponse);
    g_object_unref(contexte);
  }
};

// Called once on the main context by g_main_context_invoke_full. A success is serialised to JSON
// text and parsed again as a JSCValue in the page's context. A failure becomes an error message.
// G_SOURCE_REMOVE keeps it from running twice, and liberer_reponse frees the record afterwards.
gboolean repondre(gpointer donnees) {
  auto* attente = static_cast<ReponseEnAttente*>(donnees);
  if (attente->resultat) {
    const std::string texte = texte_json(*attente->resultat);
    JSCValue* valeur = jsc_value_new_from_json(attente->contexte, texte.c_str());
    webkit_script_message_reply_return_value(attente->reponse, valeur);
    g_object_unref(valeur);
  } else {
    webkit_script_message_reply_return_error_message(attente->reponse, attente->resultat.error().c_str());
  }
  return G_SOURCE_REMOVE;
}

// Destroy notify paired with repondre, so the record is deleted on the main context once the
// answer is sent.
void liberer_reponse(gpointer donnees) { delete static_cast<ReponseEnAttente*>(donnees); }

class ShellGtk final : public Shell {
 public:
  explicit ShellGtk(Configuration configuration) : Shell(std::move(configuration)) {}

  ~ShellGtk() override {
    // Joins the command thread first: it may still hold a command's work.
    executeur_.reset();
    // fenetre_detruite clears fenetre_ when the window is already gone, which prevents a second
    // destroy here.
    if (fenetre_ != nullptr) gtk_widget_destroy(fenetre_);
  }

 protected:
  std::expected<void, std::string> ouvrir_fenetre_impl() override {
    // The application reads no command line.
    if (!gtk_init_check(nullptr, nullptr)) return std::unexpected(std::string("affichage graphique indisponible"));
    // Created before the view exists, because recevoir_appel submits work to it as soon as the
    // page calls the bridge.
    executeur_ = std::make_unique<ExecuteurCommandes>();

    WebKitWebContext* contexte = creer_contexte();
    // The bridge handler and script are in place before the view loads anything.
    WebKitUserContentManager* contenu = creer_pont();
    vue_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", contexte, "user-content-manager", contenu,
                                        "is-controlled-by-automation", automatisation::vue_pilotee() ? TRUE : FALSE,
                                        nullptr));
    // The view now holds the content manager, so the reference from creer_pont is dropped.
    g_object_unref(contenu);
    if (vue_ == nullptr) return std::unexpected(std::string("vue web impossible à créer"));
    automatisation::brancher(contexte, vue_, configuration());

    // fermer_depuis_la_page receives this shell. The two filters need no data.
    g_signal_connect(vue_, "decide-policy", G_CALLBACK(decider_navigation), nullptr);
    g_signal_connect(vue_, "scroll-event", G_CALLBACK(filtrer_molette), nullptr);
    g_signal_connect(vue_, "close", G_CALLBACK(fermer_depuis_la_page), this);

    creer_fenetre();
    webkit_web_view_load_uri(vue_, adresse_page(configuration().page_entree).c_str());
    gtk_widget_grab_focus(GTK_WIDGET(vue_));
    gtk_window_present(GTK_WINDOW(fenetre_));
    {
      std::lock_guard garde(verrou_activation_);
      fenetre_activable_ = fenetre_;
    }
    return {};
  }

  // From the instance guard's thread: the window is presented by the main loop.
  void activer_impl() override {
    // The lock keeps fenetre_detruite from clearing the pointer between the null check and
    // g_object_ref.
    std::lock_guard garde(verrou_activation_);
    if (fenetre_activable_ == nullptr) return;
    g_idle_add(
        [](gpointer donnees) -> gboolean {
          auto* fenetre = static_cast<GtkWidget*>(donnees);
          // The extra reference keeps the object alive until this runs. The realised check skips a
          // window that was destroyed in the meantime.
          if (gtk_widget_get_realized(fenetre)) gtk_window_present(GTK_WINDOW(fenetre));
          g_object_unref(fenetre);
          return G_SOURCE_REMOVE;
        },
        g_object_ref(fenetre_activable_));
  }

  // From the LAN host's threads: the event is raised in the page by the main loop.
  void signaler_impl(std::string_view evenement) override {
    std::lock_guard garde(verrou_activation_);
    // The lock orders this check against fenetre_detruite, which clears fenetre_activable_ under
    // the same lock.
    if (fenetre_activable_ == nullptr || vue_ == nullptr) return;
    struct Signal {
      WebKitWebView* vue;
      std::string script;
    };
    g_idle_add(
        [](gpointer donnees) -> gboolean {
          // Owns the heap Signal, so it is freed on every path out of the callback.
          std::unique_ptr<Signal> signal(static_cast<Signal*>(donnees));
          const char* adresse = webkit_web_view_get_uri(signal->vue);
          // The address is checked again on the main loop, so the event script never runs in a
          // page other than the application's.
          if (adresse != nullptr && adresse_de_l_application(adresse)) {
            webkit_web_view_evaluate_javascript(signal->vue, signal->script.c_str(), -1, nullptr, nullptr, nullptr,
                                                nullptr, nullptr);
          }
          g_object_unref(signal->vue);
          return G_SOURCE_REMOVE;
        },
        new Signal{WEBKIT_WEB_VIEW(g_object_ref(vue_)), script_evenement(evenement)});
  }

  std::expected<void, std::string> boucle_impl() override {
    // Returns once fenetre_detruite calls gtk_main_quit.
    gtk_main();
    return {};
  }

 private:
  WebKitWebContext* creer_contexte() {
    const Configuration& c = configuration();
    WebKitWebsiteDataManager* donnees =
        webkit_website_data_manager_new("base-data-directory", c.dossier_donnees_web.c_str(), "base-cache-directory",
                                        c.dossier_cache_web.c_str(), nullptr);
    // The context keeps its own reference to the data manager, so the local one is released.
    WebKitWebContext* contexte = webkit_web_context_new_with_website_data_manager(donnees);
    g_object_unref(donnees);

    const std::string schema(kSchema);
    // servir_requete gets this shell as user data with no destroy notify, so the shell must
    // outlive the context.
    webkit_web_context_register_uri_scheme(contexte, schema.c_str(), servir_requete, this, nullptr);
    // Secure: the page gets Web Crypto. CORS-enabled: fetch and module scripts
    // work. Never "local": that breaks fetch.
    WebKitSecurityManager* securite = webkit_web_context_get_security_manager(contexte);
    webkit_security_manager_register_uri_scheme_as_secure(securite, schema.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(securite, schema.c_str());
    // Also returned, for ouvrir_fenetre_impl to give to the view and to automatisation::brancher.
    contexte_ = contexte;
    return contexte;
  }

  WebKitUserContentManager* creer_pont() {
    WebKitUserContentManager* contenu = webkit_user_content_manager_new();
    const std::string nom(kNomPont);
    // Registered in the default script world. Replies go through the signal connected next.
    webkit_user_content_manager_register_script_message_handler_with_reply(contenu, nom.c_str(), nullptr);
    // A detailed signal name, so only messages for this handler name reach recevoir_appel.
    const std::string signal = "script-message-with-reply-received::" + nom;
    g_signal_connect(contenu, signal.c_str(), G_CALLBACK(recevoir_appel), this);

    const std::string source = script_pont(TransportPont::MessagesWebKit);
    // Top frame only and at document start, so the bridge exists before any page script runs.
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(contenu, script);
    webkit_user_script_unref(script);
    return contenu;
  }

  void creer_fenetre() {
    const Fenetre& f = configuration().fenetre;
    fenetre_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_set_name(fenetre_, f.libelle.c_str());
    gtk_window_set_role(GTK_WINDOW(fenetre_), f.libelle.c_str());
    gtk_window_set_title(GTK_WINDOW(fenetre_), f.titre.c_str());
    gtk_window_set_default_size(GTK_WINDOW(fenetre_), f.largeur, f.hauteur);
    gtk_window_set_resizable(GTK_WINDOW(fenetre_), TRUE);
    // Geometry hints hold the minimum even without a window manager.
    GdkGeometry limites{};
    limites.min_width = f.largeur_minimale;
    limites.min_height = f.hauteur_minimale;
    gtk_window_set_geometry_hints(GTK_WINDOW(fenetre_), nullptr, &limites, GDK_HINT_MIN_SIZE);
    // The icon is set before the window is first shown.
    poser_icone();
    gtk_container_add(GTK_CONTAINER(fenetre_), GTK_WIDGET(vue_));
    g_signal_connect(fenetre_, "key-press-event", G_CALLBACK(filtrer_touches_zoom), nullptr);
    // The only place fenetre_, vue_ and fenetre_activable_ are cleared, and what ends the main
    // loop.
    g_signal_connect(fenetre_, "destroy", G_CALLBACK(fenetre_detruite), this);
    gtk_widget_show_all(fenetre_);
  }

  // A missing or unreadable icon leaves the system's default one.
  void poser_icone() {
    const std::string& chemin = configuration().icone;
    if (chemin.empty()) return;
    // Any failure to read the asset leaves the default icon.
    auto icone = configuration().lecture_asset(chemin);
    if (!icone) return;
    GdkPixbufLoader* lecteur = gdk_pixbuf_loader_new();
    const bool ecrit = gdk_pixbuf_loader_write(lecteur, reinterpret_cast<const guchar*>(icone->octets().data()),
                                               icone->octets().size(), nullptr);
    // Closed in every case: a loader must be closed before it is released.
    const bool ferme = gdk_pixbuf_loader_close(lecteur, nullptr);
    // Both the write and the close must succeed. A loader can still return no pixbuf, hence the
    // inner check.
    if (ecrit && ferme) {
      if (GdkPixbuf* image = gdk_pixbuf_loader_get_pixbuf(lecteur)) gtk_window_set_icon(GTK_WINDOW(fenetre_), image);
    }
    // The window keeps the icon with its own reference, so the loader can be released.
    g_object_unref(lecteur);
  }

  static void servir_requete(WebKitURISchemeRequest* requete, gpointer donnees) {
    auto* shell = static_cast<ShellGtk*>(donnees);
    const char* chemin = webkit_uri_scheme_request_get_path(requete);
    // A request with no path is served as "/", which servir_asset handles together with
    // page_entree.
    ReponseAsset reponse = servir_asset(chemin != nullptr ? chemin : "/", shell->configuration().lecture_asset,
                                        shell->configuration().page_entree);

    // The content is moved to the heap, and GBytes frees it through the lambda when its last
    // reference drops, so the body is never copied.
    auto* contenu = new std::string(std::move(reponse.contenu));
    GBytes* octets = g_bytes_new_with_free_func(
        contenu->data(), contenu->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, contenu);
    // Size is read before the local GBytes reference is dropped. The stream keeps its own
    // reference.
    const auto taille = static_cast<gint64>(g_bytes_get_size(octets));
    GInputStream* flux = g_memory_input_stream_new_from_bytes(octets);
    g_bytes_unref(octets);

    WebKitURISchemeResponse* r = webkit_uri_scheme_response_new(flux, taille);
    g_object_unref(flux);
    webkit_uri_scheme_response_set_status(r, static_cast<guint>(reponse.statut), nullptr);
    webkit_uri_scheme_response_set_content_type(r, reponse.type_mime.c_str());
    // fetch() sees only these headers, so the type is repeated here.
    SoupMessageHeaders* entetes = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(entetes, "Content-Type", reponse.type_mime.c_str());
    // Nothing served from the scheme is cached, so each load reads the current assets.
    soup_message_headers_append(entetes, "Cache-Control", "no-store");
    if (reponse.politique_securite) {
      soup_message_headers_append(entetes, "Content-Security-Policy", reponse.politique_securite->c_str());
    }
    webkit_uri_scheme_response_set_http_headers(r, entetes);
    webkit_uri_scheme_request_finish_with_response(requete, r);
    g_object_unref(r);
  }

  static gboolean recevoir_appel(WebKitUserContentManager*, JSCValue* valeur, WebKitScriptMessageReply* reponse,
                                 gpointer donnees) {
    auto* shell = static_cast<ShellGtk*>(donnees);
    // vue_ is null once the window is destroyed, and any call arriving after that is refused.
    const char* adresse = shell->vue_ != nullptr ? webkit_web_view_get_uri(shell->vue_) : nullptr;
    if (adresse == nullptr || !adresse_de_l_application(adresse)) {
      webkit_script_message_reply_return_error_message(reponse, std::string(kRefusOrigine).c_str());
      return TRUE;
    }
    // No indentation. A null result is passed on as empty text for lire_appel to judge.
    char* json = jsc_value_to_json(valeur, 0);
    auto appel = lire_appel(json != nullptr ? json : "");
    g_free(json);
    // Parse errors are answered at once, without reaching the command thread.
    if (!appel) {
      webkit_script_message_reply_return_error_message(reponse, appel.error().c_str());
      return TRUE;
    }

    // Extra references on the reply and the context keep both valid until repondre runs.
    // liberer_reponse releases them.
    auto* attente = new ReponseEnAttente{webkit_script_message_reply_ref(reponse),
                                         JSC_CONTEXT(g_object_ref(jsc_value_get_context(valeur))), CommandResult{}};
    // The handler is copied into the task, so the command thread never touches the shell.
    GestionnaireCommandes gestionnaire = shell->configuration().gestionnaire;
    shell->executeur_->soumettre([gestionnaire, appel = std::move(*appel), attente] {
      // An exception from the handler becomes an error answer instead of escaping the command
      // thread.
      try {
        attente->resultat = gestionnaire(appel.commande, appel.arguments);
      } catch (const std::exception& e) {
        attente->resultat = std::unexpected("Erreur interne de l'hôte : " + std::string(e.what()));
      }
      // A null context means the default main context, where gtk_main runs, so repondre executes
      // on the interface thread.
      g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, repondre, attente, liberer_reponse);
    });
    // TRUE tells WebKit that the reply is handled here, even though it is sent later.
    return TRUE;
  }

  static gboolean decider_navigation(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer) {
    // Other decisions, such as responses, return FALSE and keep WebKit's default handling.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      return FALSE;
    }
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* adresse = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // Allowed: FALSE lets WebKit go on. Refused: the decision is ignored and TRUE stops it, so the
    // view stays on its current page.
    if (adresse != nullptr && navigation_permise(adresse)) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }

  // Browser zoom stays off: Ctrl with +, -, = or 0, and Ctrl with the wheel.
  static gboolean filtrer_touches_zoom(GtkWidget*, GdkEventKey* evenement, gpointer) {
    // Without Ctrl the key passes. Returning TRUE for the listed keys stops the event before the
    // web view sees it.
    if ((evenement->state & GDK_CONTROL_MASK) == 0) return FALSE;
    switch (evenement->keyval) {
      case GDK_KEY_plus:
      case GDK_KEY_equal:
      case GDK_KEY_minus:
      case GDK_KEY_underscore:
      case GDK_KEY_0:
      case GDK_KEY_KP_Add:
      case GDK_KEY_KP_Subtract:
      case GDK_KEY_KP_0:
        return TRUE;
      default:
        return FALSE;
    }
  }

  static gboolean filtrer_molette(GtkWidget*, GdkEventScroll* evenement, gpointer) {
    // Plain scrolling passes. Ctrl with the wheel is swallowed.
    return (evenement->state & GDK_CONTROL_MASK) != 0 ? TRUE : FALSE;
  }

  static void fermer_depuis_la_page(WebKitWebView*, gpointer donnees) {
    auto* shell = static_cast<ShellGtk*>(donnees);
    // Destroying the window emits destroy, so fenetre_detruite runs and the main loop ends.
    if (shell->fenetre_ != nullptr) gtk_widget_destroy(shell->fenetre_);
  }

  static void fenetre_detruite(GtkWidget*, gpointer donnees) {
    auto* shell = static_cast<ShellGtk*>(donnees);
    {
      // Cleared first, under the lock, so other threads stop posting work for this window.
      std::lock_guard garde(shell->verrou_activation_);
      shell->fenetre_activable_ = nullptr;
    }
    shell->fenetre_ = nullptr;
    // The view was a child of the window and goes with it. Clearing the pointer makes
    // recevoir_appel and signaler_impl refuse further work.
    shell->vue_ = nullptr;
    gtk_main_quit();
  }

  GtkWidget* fenetre_ = nullptr;
  std::mutex verrou_activation_;
  GtkWidget* fenetre_activable_ = nullptr;  // read by activer_impl, from another thread
  WebKitWebView* vue_ = nullptr;
  WebKitWebContext* contexte_ = nullptr;
  std::unique_ptr<ExecuteurCommandes> executeur_;
};

}  // namespace

std::unique_ptr<Shell> creer_shell(Configuration configuration) {
  // The Linux implementation behind the common Shell interface.
  return std::make_unique<ShellGtk>(std::move(configuration));
}

}  // namespace zephal::shell
