// End to end through the headless command bridge: the real command table drives
// the LAN host while a raw HTTP client plays the collaborator.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "banc_serveur.h"

extern char** environ;

namespace zephal::lan {
using namespace zephal::http;
namespace {

using namespace test;

// Runs the ZEPHAL_HOST_STDIO program as a child process and talks to it one JSON line at a time:
// requests go to the child's standard input and answers come back from its standard output.
// Destroying it closes the write end first, so the child sees end of input, then waits for the
// child to end.
class PontStdio {
 public:
  explicit PontStdio(const std::filesystem::path& dossier) {
    // Both pipes are O_CLOEXEC, so the child keeps only the two ends that the spawn actions copy
    // onto descriptors 0 and 1.
    int entree[2];
    int sortie[2];
    ::pipe2(entree, O_CLOEXEC);
    ::pipe2(sortie, O_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, entree[0], 0);
    posix_spawn_file_actions_adddup2(&actions, sortie[1], 1);
    // Never the real user folders: the state file goes to the temporary folder.
    std::vector<std::string> variables = {"HOME=" + dossier.string(), "XDG_DATA_HOME=" + (dossier / "data").string()};
    // Every inherited HOME or XDG_ variable is dropped, so the two replacements above are the only
    // ones the child sees.
    for (char** v = environ; *v != nullptr; ++v) {
      std::string_view variable(*v);
      if (!variable.starts_with("HOME=") && !variable.starts_with("XDG_")) variables.emplace_back(variable);
    }
    std::vector<char*> env;
    // env only points into the strings held by variables, so variables must still be alive when
    // posix_spawn runs.
    for (std::string& v : variables) env.push_back(v.data());
    env.push_back(nullptr);
    char* arguments[] = {const_cast<char*>(ZEPHAL_HOST_STDIO), nullptr};
    posix_spawn(&pid_, ZEPHAL_HOST_STDIO, &actions, nullptr, arguments, env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(entree[0]);
    ::close(sortie[1]);
    // The parent closed the child's ends above and keeps only the write end of the input pipe and
    // the read end of the output pipe.
    ecriture_ = entree[1];
    lecture_ = ::fdopen(sortie[0], "r");
  }

  ~PontStdio() {
    ::close(ecriture_);
    std::fclose(lecture_);
    int statut = 0;
    ::waitpid(pid_, &statut, 0);
  }

  // Each call sends a request with the next id, starting at 1. It then reads lines until it finds
  // one that has an id, and returns that line. Every line without an id is stored in evenements by
  // its "evenement" field, or as an empty string if that field is missing.
  Json appeler(const std::string& commande, const Json& arguments) {
    std::string ligne = serialiser_json(Json{{"id", ++id_}, {"commande", commande}, {"arguments", arguments}}) + "\n";
    ::write(ecriture_, ligne.data(), ligne.size());
    // The host's events come between the answers, as lines without an id.
    for (;;) {
      char tampon[1 << 16];
      std::string texte;
      // fgets stops at 64 KiB, so a longer line arrives in several pieces that are joined until
      // the newline.
      while (std::fgets(tampon, sizeof tampon, lecture_) != nullptr) {
        texte += tampon;
        if (texte.ends_with('\n')) break;
      }
      Json reponse = Json::parse(texte);
      if (reponse.contains("id")) return reponse;
      evenements.push_back(reponse.value("evenement", ""));
    }
  }

  // Events are kept across calls and never cleared, so a test sees everything the host has sent so
  // far.
  std::vector<std::string> evenements;

 private:
  pid_t pid_ = 0;
  int ecriture_ = -1;
  std::FILE* lecture_ = nullptr;
  int id_ = 0;
};

TEST(PontStdio, PartageDeBoutEnBout) {
  DossierTemporaire dossier;
  PontStdio pont(dossier.chemin());
  Json demarre = pont.appeler("demarrer_serveur_wifi",
                              Json{{"port", kPortDeTest + 50}, {"snapshotJson", serialiser_json(snapshot_type())}});
  ASSERT_TRUE(demarre.contains("ok")) << demarre;
  Json statut = Json::parse(demarre["ok"].get<std::string>());
  EXPECT_EQ(statut["actif"], true);
  std::uint16_t port = statut["port"];

  // The invitation code 777777 is used to join and then to log in; further down, that invitation
  // is expected to be marked "consommee".
  EXPECT_EQ(requete(port, "POST", "/api/wifi/rejoindre", R"({"code":"777777"})").code, 200);
  Json login = requete(port, "POST", "/api/wifi/login",
                       R"({"identifiant":"agent.terrain","pin_hash_hex":"aaaac1","mot_de_passe_hash_hex":"bbbbc1",
                           "code_invite":"777777"})")
                   .json();
  std::string jeton = login["token"];
  auto mutation =
      requete(port, "POST", "/api/wifi/mutate",
              R"({"type":"upsert","table":"voyages_projets","op_uuid":"stdio-1","record":{"id":"n"}})", jeton);
  EXPECT_EQ(mutation.code, 200);

  Json tirage = Json::parse(pont.appeler("tirer_mutations_wifi", Json::object())["ok"].get<std::string>());
  // The change woke the window before it pulled.
  EXPECT_EQ(pont.evenements, std::vector<std::string>{"mutations_wifi"});
  ASSERT_EQ(tirage["mutations"].size(), 1u);
  EXPECT_EQ(tirage["mutations"][0]["op_uuid"], "stdio-1");
  EXPECT_EQ(tirage["invitations_maj"][6]["statut"], "consommee");
  // The state file lands under the XDG_DATA_HOME given to the child, which is inside the temporary
  // folder.
  EXPECT_TRUE(std::filesystem::exists(dossier.chemin() / "data" / "ZEPHAL" / "com.zephal.trelmo" / "wifi_state.json"));

  // After the stop, the loop reconnects until a connection is refused or 1 s has passed; the
  // refusal must come within 100 ms times kLenteur.
  EXPECT_EQ(pont.appeler("arreter_serveur_wifi", Json::object())["ok"], nullptr);
  auto arret = std::chrono::steady_clock::now();
  reseau::Socket fd = reseau::kAucunSocket;
  while (std::chrono::steady_clock::now() - arret < 1s && (fd = connecter_tcp(port)) != reseau::kAucunSocket)
    reseau::fermer(fd);
  EXPECT_LT(std::chrono::steady_clock::now() - arret, 100ms * kLenteur);
}

}  // namespace
}  // namespace zephal::lan
