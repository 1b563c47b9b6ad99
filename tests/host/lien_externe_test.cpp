#include "lien_externe.h"

#include <gtest/gtest.h>

#include "ouvreur_enregistre.h"

namespace zephal {
namespace {

TEST(LienExterne, SeulLePrefixeHttpsDeWhatsAppEstOuvert) {
  struct Cas {
    std::string url;
    bool ouvert;
  } cas[] = {
      {"https://wa.me/22890000000?text=Bonjour%20%26%20merci", true},
      {"https://wa.me/", true},
      {"http://wa.me/22890000000", false},
      {"HTTPS://wa.me/22890000000", false},
      {"https://WA.ME/22890000000", false},
      {"https://wa.me", false},
      {"https://wa.me.example.com/x", false},
      {" https://wa.me/1", false},
      {"https://api.whatsapp.com/send?phone=1", false},
      {"file:///etc/passwd", false},
      {"", false},
  };
  for (const Cas& c : cas) {
    // A new recorder for each case, so ouvertures holds only that case's URL and the opener is
    // restored when it goes out of scope.
    test::OuvreurEnregistre ouvreur;
    auto resultat = ouvrir_url_externe(c.url);
    if (c.ouvert) {
      EXPECT_EQ(resultat, Json(nullptr)) << c.url;
      EXPECT_EQ(ouvreur.ouvertures, std::vector<std::string>{c.url});
    } else {
      EXPECT_EQ(resultat, std::unexpected(std::string("Seule l'ouverture volontaire de WhatsApp est autorisée.")))
          << c.url;
      EXPECT_TRUE(ouvreur.ouvertures.empty()) << c.url;
    }
  }
}

TEST(LienExterne, EchecDuLancementAvecLeTexteDuSysteme) {
  test::OuvreurEnregistre ouvreur("No such file or directory");
  EXPECT_EQ(ouvrir_url_externe("https://wa.me/1"),
            std::unexpected(std::string("Ouverture externe impossible : No such file or directory")));
}

}  // namespace
}  // namespace zephal
