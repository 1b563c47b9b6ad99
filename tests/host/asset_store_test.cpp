/*
 * Checks the embedded asset lookup against the web build folder whose path is fixed at compile
 * time by ZEPHAL_WEB_DIST. Every regular file in that folder must be found under its
 * slash-prefixed relative path, with the same bytes and the MIME type that type_mime_pour gives.
 * The lookup key only drops leading slashes and a query and is otherwise exact. MIME types are
 * chosen by extension, ignoring case.
 */
#include "asset_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "lecture_fichier.h"

namespace zephal {
namespace {

namespace fs = std::filesystem;

using test::lire_fichier;

// The store is the build of web/dist this executable embedded.
TEST(AssetStore, ChaqueFichierDuFrontEstRenduOctetPourOctet) {
  const fs::path dist = ZEPHAL_WEB_DIST;
  ASSERT_TRUE(fs::is_directory(dist));
  int fichiers = 0;
  for (const auto& element : fs::recursive_directory_iterator(dist)) {
    if (!element.is_regular_file()) continue;
    // The key is "/" plus the forward-slash relative path, so dist/assets/a.js is looked up as
    // "/assets/a.js" whatever the host's native separator.
    const std::string chemin = std::string(1, '/').append(fs::relative(element.path(), dist).generic_string());
    auto asset = chercher_asset(chemin);
    ASSERT_TRUE(asset.has_value()) << chemin;
    EXPECT_TRUE(asset->octets() == lire_fichier(element.path())) << chemin;
    EXPECT_EQ(asset->type_mime, type_mime_pour(chemin)) << chemin;
    ++fichiers;
  }
  // Without this, an empty build folder would let the loop pass having checked nothing.
  EXPECT_GT(fichiers, 0);
}

TEST(AssetStore, CleDuChemin) {
  auto index = chercher_asset("/index.html");
  ASSERT_TRUE(index.has_value());
  EXPECT_EQ(index->type_mime, "text/html; charset=utf-8");
  // Leading slashes are dropped and a query is ignored.
  for (std::string_view chemin : {"index.html", "///index.html", "/index.html?invite=123456"}) {
    auto autre = chercher_asset(chemin);
    ASSERT_TRUE(autre.has_value()) << chemin;
    EXPECT_EQ(autre->octets(), index->octets()) << chemin;
  }
  // The lookup has no index page for "/" or "", no fallback for unknown routes and no
  // trailing-slash trimming, and it is case-sensitive: "/INDEX.HTML" is absent even though its
  // extension maps to HTML.
  for (std::string_view absent : {"/", "", "/rejoindre-equipe", "/assets/absent.js", "/INDEX.HTML", "/index.html/"}) {
    EXPECT_FALSE(chercher_asset(absent).has_value()) << absent;
  }
}

TEST(AssetStore, TypeMimeParExtension) {
  struct Cas {
    std::string_view nom;
    std::string_view type;
  } cas[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/A.HTML", "text/html; charset=utf-8"},
      {"/assets/index-BMVyvIy2.js", "application/javascript; charset=utf-8"},
      {"/x.mjs", "application/javascript; charset=utf-8"},
      {"/assets/index-BroI5DaG.css", "text/css; charset=utf-8"},
      {"/icones/accueil.svg", "image/svg+xml"},
      {"/medias/logos/logo-trelmo-256.png", "image/png"},
      {"/a.jpg", "image/jpeg"},
      {"/a.JPEG", "image/jpeg"},
      {"/rapport.json", "application/json; charset=utf-8"},
      {"/inter.woff2", "font/woff2"},
      {"/favicon.ico", "image/x-icon"},
      {"/inter.woff", "application/octet-stream"},
      {"/LISEZMOI", "application/octet-stream"},
      {"js", "application/octet-stream"},  // shorter than three bytes
  };
  // ".woff" falls back to octet-stream while ".woff2" is mapped, so the whole extension must
  // match, not a prefix of it.
  for (const Cas& c : cas) EXPECT_EQ(type_mime_pour(c.nom), c.type) << c.nom;
}

}  // namespace
}  // namespace zephal
