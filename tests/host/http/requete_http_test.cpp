/*
 * Checks analyser_requete, which turns raw bytes into method, path, raw query, bearer token,
 * length and body, or into a RejetRequete reason, together with lire_longueur_contenu and
 * refus_cadrage. Rejections about the size or shape of the header block get no refusal from
 * refus_cadrage, while each rejection about how the body is framed maps to a refusal with a status
 * of 400 or 411. Each test feeds literal byte strings, so the expectations pin down exact
 * boundaries, case rules and which of two repeated headers wins.
 */
#include "http/requete_http.h"

#include <gtest/gtest.h>

namespace zephal::http {
namespace {

// One raw request per rejection rule: such requests get no answer at all.
TEST(RequeteHttp, EnteteSansLigneVideEstInacheve) {
  auto r = analyser_requete("GET / HTTP/1.1\r\nHost: x\r\n");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), RejetRequete::EnteteInacheve);
}

TEST(RequeteHttp, EnteteDePlusDe65535OctetsEstRejete) {
  std::string requete = "GET / HTTP/1.1\r\nX: " + std::string(70'000, 'a') + "\r\n\r\n";
  auto r = analyser_requete(requete);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), RejetRequete::EnteteTropLong);
  // The limit counts the blank line: exactly 65535 bytes pass, one more does not.
  std::string debut = "GET / HTTP/1.1\r\nX: ";
  // The filler is kTailleMaxEntete minus the 19 bytes of the start and the 4 of the final blank
  // line, so the whole request is exactly kTailleMaxEntete bytes; the next line adds one filler
  // byte to reach one over.
  std::string juste = debut + std::string(kTailleMaxEntete - debut.size() - 4, 'a') + "\r\n\r\n";
  EXPECT_TRUE(analyser_requete(juste));
  EXPECT_FALSE(analyser_requete(debut + "a" + juste.substr(debut.size())));
}

TEST(RequeteHttp, LigneDeRequeteSansCibleEstRejetee) {
  // Covers a method with no target, an empty request line and a line of spaces only.
  for (std::string_view brut : {"GET\r\n\r\n", "\r\n\r\n", "   \r\nHost: x\r\n\r\n"}) {
    auto r = analyser_requete(brut);
    ASSERT_FALSE(r) << brut;
    EXPECT_EQ(r.error(), RejetRequete::LigneRequeteIncomplete);
  }
}

TEST(RequeteHttp, LigneDeRequeteEtCible) {
  // Runs of spaces between the three words are accepted; the query after "?" is kept undecoded,
  // while the path is split off before it.
  auto r = analyser_requete("POST   /api/wifi/salt?identifiant=a%20b&x=1   HTTP/1.0\r\n\r\n");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->methode, "POST");
  EXPECT_EQ(r->chemin, "/api/wifi/salt");
  EXPECT_EQ(r->requete, "identifiant=a%20b&x=1");  // raw
  // Without a version word, and with a bare LF as line end.
  auto court = analyser_requete("GET /fichier%20un.png\n\r\n\r\n");
  ASSERT_TRUE(court);
  EXPECT_EQ(court->chemin, "/fichier un.png");
  EXPECT_EQ(court->requete, "");
}

TEST(RequeteHttp, LongueurDeContenu) {
  struct {
    std::string_view valeur;
    std::optional<std::size_t> attendu;
  } cas[] = {
      {"12", 12},
      {"0", 0},
      {"+12", std::nullopt},
      {"-1", std::nullopt},
      {"abc", std::nullopt},
      {"+", std::nullopt},
      {"", std::nullopt},
      {"1 2", std::nullopt},
      {"0x10", std::nullopt},
      {"99999999", kTailleMaxCorps},
      {"4194304", 4194304},
      {"18446744073709551616", std::nullopt},  // past 64 bits
  };
  // Only plain decimal digits are read: a sign, hex, inner spaces or an empty value give nothing.
  // A value that fits in 64 bits but exceeds kTailleMaxCorps is capped to kTailleMaxCorps, while
  // one past 64 bits is refused outright.
  for (const auto& c : cas) EXPECT_EQ(lire_longueur_contenu(c.valeur), c.attendu) << c.valeur;

  // The header name matches whatever its case and the value is trimmed; the body is cut to 5
  // bytes, so "fgh" is dropped.
  auto r = analyser_requete("POST /x HTTP/1.1\r\ncontent-LENGTH:   5 \r\n\r\nabcdefgh");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->longueur_contenu, 5u);
  EXPECT_EQ(r->corps, "abcde");
  auto sans = analyser_requete("POST /x HTTP/1.1\r\n\r\nabc");
  ASSERT_TRUE(sans);
  EXPECT_EQ(sans->corps, "");
  // A body shorter than its declared length is not an error: the bytes present are returned and
  // the length stays 10.
  auto incomplet = analyser_requete("POST /x HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc");
  ASSERT_TRUE(incomplet);
  EXPECT_EQ(incomplet->corps, "abc");
}

// Two readings of a body's length are refused with an answer (then closed).
TEST(RequeteHttp, CadrageAmbiguRefuse) {
  struct {
    std::string_view entetes;
    std::optional<RejetRequete> rejet;
    int statut;
  } cas[] = {
      {"Content-Length: 3\r\nTransfer-Encoding: chunked\r\n", RejetRequete::TransfertEtLongueur, 400},
      {"Transfer-Encoding: chunked\r\nContent-Length: 3\r\n", RejetRequete::TransfertEtLongueur, 400},
      {"Content-Length: 3\r\nContent-Length: 3\r\n", RejetRequete::LongueursMultiples, 400},
      {"Content-Length: 3, 3\r\n", RejetRequete::LongueursMultiples, 400},
      {"Transfer-Encoding: gzip\r\n", RejetRequete::TransfertInconnu, 400},
      {"Transfer-Encoding: gzip, chunked\r\n", RejetRequete::TransfertInconnu, 400},
      {"Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n", RejetRequete::TransfertInconnu, 400},
      {"Transfer-Encoding: Chunked\r\n", RejetRequete::TransfertFragmente, 411},
      {"Content-Length: abc\r\n", RejetRequete::LongueurInvalide, 400},
      {"Content-Length: +3\r\n", RejetRequete::LongueurInvalide, 400},
      {"Content-Length: 18446744073709551619\r\n", RejetRequete::LongueurInvalide, 400},
      {"Content-Length : 3\r\n", RejetRequete::NomEnteteMalForme, 400},
      {"Host: a\r\n Content-Length: 3\r\n", RejetRequete::NomEnteteMalForme, 400},
      {"Content-Length: 3\r\n", std::nullopt, 0},
  };
  for (const auto& c : cas) {
    // Each header set sits between the request line and the blank line, followed by a 3-byte body.
    std::string brute = "POST /api/wifi/login HTTP/1.1\r\n" + std::string(c.entetes) + "\r\nabc";
    auto r = analyser_requete(brute);
    if (!c.rejet) {
      EXPECT_TRUE(r) << c.entetes;
      continue;
    }
    ASSERT_FALSE(r) << c.entetes;
    EXPECT_EQ(r.error(), *c.rejet) << c.entetes;
    // A framing rejection gives a refusal whose status tells 411 (a chunked body, even written
    // "Chunked") apart from 400 (every other ambiguity).
    auto refus = refus_cadrage(r.error());
    ASSERT_TRUE(refus) << c.entetes;
    EXPECT_EQ(refus->statut, c.statut) << c.entetes;
  }
  // A header-size rejection has no refusal, so such requests get no answer at all.
  EXPECT_FALSE(refus_cadrage(RejetRequete::EnteteTropLong));
}

TEST(RequeteHttp, JetonBearer) {
  struct {
    std::string_view entete;
    std::string_view attendu;
  } cas[] = {
      {"Authorization: bearer  abc \r\n", "abc"},
      {"Authorization: Bearer xyz\r\n", "xyz"},
      {"Authorization: Basic abc\r\n", ""},
      {"Authorization: BEARER abc\r\n", ""},
      {"Authorization: Bearer\r\n", ""},                               // 6 characters: no token
      {"Authorization: Bearer \r\n", ""},                              // trimmed to "Bearer"
      {"authorization:Bearer a\r\nAuthorization: Bearer b\r\n", "b"},  // the later one wins
      {"Authorization: Bearer a\r\nAuthorization: Basic b\r\n", "a"},  // only a bearer replaces
      {"Authorization Bearer a\r\n", ""},                              // no ":": ignored
  };
  for (const auto& c : cas) {
    // The "Bearer" scheme is matched as "Bearer" or "bearer" only, and the header name in any
    // case.
    auto r = analyser_requete("GET / HTTP/1.1\r\n" + std::string(c.entete) + "\r\n");
    ASSERT_TRUE(r) << c.entete;
    EXPECT_EQ(r->jeton, c.attendu) << c.entete;
  }
}

TEST(RequeteHttp, OctetsQuelconquesSansPlantage) {
  // The explicit length of 53 keeps the embedded NUL bytes, which would otherwise end the literal
  // early.
  std::string bizarre = std::string("G\0T /\xFF%00%zz HTTP/1.1\r\n\xC3: \xFF\r\nContent-Length: 3\r\n\r\n\0\0\0", 53);
  auto r = analyser_requete(bizarre);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->methode, std::string("G\0T", 3));
  // \xFF is replaced, %00 decodes to a NUL and the invalid escape %zz is kept as written.
  EXPECT_EQ(r->chemin, std::string("/\xEF\xBF\xBD\0%zz", 8));
  EXPECT_EQ(r->corps, std::string(3, '\0'));
}

}  // namespace
}  // namespace zephal::http
