// The browser shell: the application served on 127.0.0.1 with its command bridge,
// shown by Edge, Chrome or Chromium in app mode. Same on every platform; the
// browser is found and started by navigateur_{platform}.cpp.
#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <exception>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "http/serveur_http.h"
#include "http/texte.h"
#include "platform/platform.h"
#include "shell/executeur_commandes.h"
#include "shell/navigateur.h"
#include "shell/page_lancement.h"
#include "shell/pont_navigateur.h"
#include "shell/shell.h"

namespace zephal::shell {
namespace {

// The page's origin is http://127.0.0.1:{port}: its IndexedDB and localStorage
// belong to that port, so the port is chosen once and kept in a file, and every
// later launch serves on the same one.
constexpr std::uint16_t kPortPrefere = 47850;
constexpr int kPortsEssayes = 10;
constexpr std::size_t kOctetsAleatoires = 32;  // 256 bits
constexpr std::string_view kFichierPort = "port";
constexpr std::string_view kDossierProfil = "profil";
constexpr std::string_view kFermeture = "L'application se ferme : commande non exécutée.";

std::expected<std::string, std::string> texte_aleatoire() {
  std::array<std::uint8_t, kOctetsAleatoires> octets{};
  if (auto tire = platform::octets_aleatoires(octets); !tire) return std::unexpected(tire.error());
  return http::hex_minuscule(octets);
}

std::optional<std::uint16_t> lire_port(const std::filesystem::path& fichier) {
  std::ifstream flux(fichier);
  std::string texte;
  if (!std::getline(flux, texte)) return std::nullopt;
  unsigned valeur = 0;
  auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
  if (erreur != std::errc{} || fin != texte.data() + texte.size() || valeur == 0 || valeur > 65535) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(valeur);
}

// The recorded port, or the first free one of the preferred range (else any),
// then recorded.
std::expected<http::SocketEcoute, std::string> ouvrir_port(const std::filesystem::path& dossier) {
  const std::filesystem::path fichier = dossier / kFichierPort;
  if (auto enregistre = lire_port(fichier)) {
    auto ecoute = http::ouvrir_socket_boucle_locale(*enregistre);
    if (!ecoute) {
      return std::unexpected("le port local " + std::to_string(*enregistre) +
                             " de l'application est occupé : fermez l'autre fenêtre de ZEPHAL Trelmo Pro, ou le "
                             "programme qui utilise ce port, puis relancez ZEPHAL Trelmo Pro");
    }
    return ecoute;
  }
  std::expected<http::SocketEcoute, std::string> ecoute = std::unexpected(std::string());
  for (int i = 0; i < kPortsEssayes && !ecoute; ++i) {
    ecoute = http::ouvrir_socket_boucle_locale(static_cast<std::uint16_t>(kPortPrefere + i));
  }
  if (!ecoute) ecoute = http::ouvrir_socket_boucle_locale(0);
  if (!ecoute) return ecoute;
  std::error_code erreur;
  std::filesystem::create_directories(dossier, erreur);
  if (auto ecrit = platform::ecrire_fichier(fichier, std::to_string(ecoute->port) + "\n"); !ecrit) {
    std::cerr << "ZEPHAL : port local non enregistré (" << ecrit.error() << ")" << std::endl;
  }
  return ecoute;
}

class ShellNavigateur final : public Shell {
 public:
  ShellNavigateur(Configuration configuration, Ouverture ouverture)
      : Shell(std::move(configuration)), ouverture_(ouverture) {}

  ~ShellNavigateur() override { arreter(); }

  // What --interface=aucune prints when a later launch asks for the window.
  static constexpr std::string_view kLigneActivation = "ZEPHAL : activation demandée par un second lancement";

 protected:
  std::expected<void, std::string> ouvrir_fenetre_impl() override {
    const Configuration& c = configuration();
    std::optional<std::filesystem::path> programme;
    if (ouverture_ == Ouverture::Navigateur) {
      programme = navigateur::trouver();
      if (!programme) return std::unexpected(std::string(kNavigateurAbsent));
    }
    auto secret = texte_aleatoire();
    auto valeur_cookie = texte_aleatoire();
    auto nom_page = texte_aleatoire();
    if (!secret) return std::unexpected("source aléatoire indisponible : " + secret.error());
    if (!valeur_cookie) return std::unexpected("source aléatoire indisponible : " + valeur_cookie.error());
    if (!nom_page) return std::unexpected("source aléatoire indisponible : " + nom_page.error());
    const std::string secret_lancement = *secret;

    auto ecoute = ouvrir_port(c.dossier_navigateur);
    if (!ecoute) return std::unexpected(ecoute.error());
    const std::uint16_t port = ecoute->port;

    executeur_ = std::make_unique<ExecuteurCommandes>();
    {
      std::lock_guard garde(verrou_pont_);
      pont_ = std::make_shared<PontNavigateur>(ecoute->port, std::move(*secret), std::move(*valeur_cookie),
                                               c.lecture_asset, c.page_entree,
                                               [this](const AppelCommande& appel) { return executer_appel(appel); });
    }
    en_marche_->store(true);
    auto serveur = http::ServeurHttp::lancer(
        *ecoute, en_marche_, suivi_, [pont = pont_](const http::RequeteHttp& r) { return pont->repondre(r); },
        [pont = pont_](const http::RequeteHttp& r) { return std::optional(pont->budget_corps(r)); }, kTailleMaxAppel);
    if (!serveur) return std::unexpected(serveur.error());
    serveur_ = std::move(*serveur);

    if (ouverture_ == Ouverture::Aucune) {
      std::cout << pont_->adresse_lancement() << std::endl;
      port_actif_ = port;
      return {};
    }
    // The browser is given the path of a private page, never the secret.
    auto page = ecrire_page_lancement(c.dossier_navigateur / kDossierLancement, *nom_page,
                                      page_lancement(pont_->adresse_ouverture(), secret_lancement));
    if (!page) return std::unexpected(page.error());
    {
      std::lock_guard garde(verrou_page_);
      page_ = *page;
    }
    pont_->quand_secret_utilise([this] { retirer_page(); });
    const navigateur::Fenetre fenetre{c.fenetre.largeur, c.fenetre.hauteur};
    auto processus = navigateur::lancer(
        *programme,
        navigateur::arguments_application(adresse_fichier(*page), c.dossier_navigateur / kDossierProfil, fenetre));
    if (!processus) {
      retirer_page();
      return std::unexpected("navigateur impossible à lancer (" + programme->string() + ") : " + processus.error());
    }
    processus_ = std::move(*processus);
    {
      std::lock_guard garde(verrou_activation_);
      programme_ = *programme;
    }
    port_actif_ = port;
    return {};
  }

  // A later launch: the page opens again in the running browser (its profile
  // still holds the session cookie, so no secret is needed).
  void activer_impl() override {
    const std::uint16_t port = port_actif_.load();
    if (port == 0) return;
    std::lock_guard garde(verrou_activation_);
    if (ouverture_ == Ouverture::Aucune) {
      std::cout << kLigneActivation << std::endl;
      return;
    }
    if (programme_.empty()) return;
    const Configuration& c = configuration();
    const std::string page = "http://127.0.0.1:" + std::to_string(port) + "/";
    auto relance = navigateur::lancer(
        programme_, navigateur::arguments_application(page, c.dossier_navigateur / kDossierProfil,
                                                      navigateur::Fenetre{c.fenetre.largeur, c.fenetre.hauteur}));
    if (relance) relances_.push_back(std::move(*relance));
  }

  std::expected<void, std::string> boucle_impl() override {
    if (!processus_) {
      navigateur::attendre_fin_entree_standard();
      arreter();
      return {};
    }
    auto code = processus_->attendre_fin();
    arreter();
    // Closing the window ends the browser with 0; anything else (no display, a
    // broken installation) is reported.
    if (!code) return std::unexpected("le navigateur s'est arrêté : " + code.error());
    if (*code != 0) return std::unexpected("le navigateur s'est arrêté avec le code " + std::to_string(*code));
    return {};
  }

 private:
  // On the connection's thread: the call waits for its turn on the command
  // thread, as the native window's calls do.
  CommandResult executer_appel(const AppelCommande& appel) {
    auto promesse = std::make_shared<std::promise<CommandResult>>();
    auto futur = promesse->get_future();
    GestionnaireCommandes gestionnaire = configuration().gestionnaire;
    {
      std::lock_guard garde(verrou_executeur_);
      if (!executeur_) return std::unexpected(std::string(kFermeture));
      executeur_->soumettre([gestionnaire, appel, promesse] {
        try {
          promesse->set_value(gestionnaire(appel.commande, appel.arguments));
        } catch (const std::exception& e) {
          promesse->set_value(std::unexpected("Erreur interne de l'hôte : " + std::string(e.what())));
        }
      });
    }
    try {
      return futur.get();
    } catch (const std::future_error&) {
      // The host is closing: the call was dropped before it ran.
      return std::unexpected(std::string(kFermeture));
    }
  }

  void retirer_page() {
    std::lock_guard garde(verrou_page_);
    if (page_.empty()) return;
    std::error_code ignoree;
    std::filesystem::remove(page_, ignoree);
    page_.clear();
  }

  // From the LAN host's threads: the page's held request answers.
  void signaler_impl(std::string_view evenement) override {
    std::lock_guard garde(verrou_pont_);
    if (pont_) pont_->signaler(evenement);
  }

  void arreter() {
    retirer_page();
    {
      std::lock_guard garde(verrou_pont_);
      if (pont_) pont_->fermer_evenements();
    }
    port_actif_ = 0;
    en_marche_->store(false);
    if (serveur_) serveur_->arreter();
    // Drops the calls not started (their connections answer at once), finishes
    // the running one, then waits for the connections.
    std::unique_ptr<ExecuteurCommandes> executeur;
    {
      std::lock_guard garde(verrou_executeur_);
      executeur = std::move(executeur_);
    }
    executeur.reset();
    suivi_->couper_et_attendre();
    serveur_.reset();
  }

  Ouverture ouverture_;
  std::mutex verrou_page_;
  std::filesystem::path page_;  // the launch page, until its secret is used
  std::shared_ptr<std::atomic<bool>> en_marche_ = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<http::SuiviConnexions> suivi_ = std::make_shared<http::SuiviConnexions>();
  std::mutex verrou_executeur_;
  std::unique_ptr<ExecuteurCommandes> executeur_;
  std::mutex verrou_pont_;  // pont_ is set once the server listens, read by signaler_impl
  std::shared_ptr<PontNavigateur> pont_;
  std::unique_ptr<http::ServeurHttp> serveur_;
  std::unique_ptr<navigateur::Processus> processus_;
  std::atomic<std::uint16_t> port_actif_{0};  // 0 until the page can be opened
  std::mutex verrou_activation_;
  std::filesystem::path programme_;
  // The browser hands a second app window to its running process and ends.
  std::vector<std::unique_ptr<navigateur::Processus>> relances_;
};

}  // namespace

std::unique_ptr<Shell> creer_shell_navigateur(Configuration configuration, Ouverture ouverture) {
  return std::make_unique<ShellNavigateur>(std::move(configuration), ouverture);
}

}  // namespace zephal::shell
