#include "shell/protocole_assets.h"

#include <gtest/gtest.h>

#include <map>

namespace zephal::shell {
namespace {

const std::map<std::string, Asset, std::less<>> kFichiers = {
    {"/index.html", {"<!doctype html><title>x</title>", "text/html; charset=utf-8"}},
    {"/assets/index-BroI5DaG.css", {"body{}", "text/css; charset=utf-8"}},
    {"/aide.html", {"<p>aide</p>", "text/html; charset=utf-8"}},
};

std::optional<Asset> lecture(std::string_view chemin) {
  while (chemin.starts_with('/')) chemin.remove_prefix(1);
  auto it = kFichiers.find(std::string(1, '/').append(chemin));
  if (it == kFichiers.end()) return std::nullopt;
  return it->second;
}

TEST(ProtocoleAssets, FichierConnuOuPageDEntree) {
  struct Cas {
    std::string_view chemin;
    std::string_view contenu;
  } cas[] = {
      {"/assets/index-BroI5DaG.css", "body{}"},
      {"/assets/index-BroI5DaG.css?v=2", "body{}"},
      {"/rejoindre-equipe", "<!doctype html><title>x</title>"},
      {"/rejoindre-equipe?invite=123456", "<!doctype html><title>x</title>"},
      {"/", "<!doctype html><title>x</title>"},
      {"/assets/absent.js", "<!doctype html><title>x</title>"},
  };
  // Every case answers 200: "?v=2" is ignored, and paths unknown to lecture, even under /assets,
  // get index.html.
  for (const Cas& c : cas) {
    ReponseAsset reponse = servir_asset(c.chemin, lecture, "index.html");
    EXPECT_EQ(reponse.statut, 200) << c.chemin;
    EXPECT_EQ(reponse.contenu, c.contenu) << c.chemin;
  }
}

TEST(ProtocoleAssets, PolitiqueDeSecuriteSurLeHtmlSeulement) {
  const std::string politique = politique_securite_contenu();
  EXPECT_EQ(politique,
            "default-src 'self' 'unsafe-inline' 'unsafe-eval' data: blob:; img-src 'self' data: blob:; "
            "font-src 'self' data:; connect-src 'self' zephal://app http://127.0.0.1:* http://localhost:*;");
  // The policy goes on HTML, including the entry page served for an unknown path, and not on CSS.
  EXPECT_EQ(servir_asset("/aide.html", lecture, "index.html").politique_securite, politique);
  EXPECT_EQ(servir_asset("/inconnu", lecture, "index.html").politique_securite, politique);
  EXPECT_EQ(servir_asset("/assets/index-BroI5DaG.css", lecture, "index.html").politique_securite, std::nullopt);
}

TEST(ProtocoleAssets, SansPageDEntree) {
  auto vide = [](std::string_view) -> std::optional<Asset> { return std::nullopt; };
  // When lecture has nothing, not even the entry page, the answer is 404 with the page's name in
  // the text.
  ReponseAsset reponse = servir_asset("/", vide, "index.html");
  EXPECT_EQ(reponse.statut, 404);
  EXPECT_EQ(reponse.contenu, "index.html introuvable");
}

TEST(ProtocoleAssets, AdressesDeLApplication) {
  EXPECT_EQ(adresse_page("index.html"), "zephal://app/index.html");
  for (std::string_view oui : {"zephal://app/index.html", "zephal://app/rejoindre-equipe?invite=1"}) {
    EXPECT_TRUE(adresse_de_l_application(oui)) << oui;
  }
  for (std::string_view non : {"zephal://app", "zephal://app.example/", "zephal://apps/", "https://app/",
                               "file:///tmp/a.pdf", "about:blank", ""}) {
    EXPECT_FALSE(adresse_de_l_application(non)) << non;
  }
}

}  // namespace
}  // namespace zephal::shell
