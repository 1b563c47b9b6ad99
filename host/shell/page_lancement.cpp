#include "shell/page_lancement.h"

#include <fstream>
#include <system_error>

#include "shell/navigateur.h"

namespace zephal::shell {
namespace {

namespace fs = std::filesystem;

// The page's texts are hexadecimal and an address we build: escaping "&", "<",
// '"' keeps them inert whatever they hold.
std::string echapper_html(std::string_view texte) {
  std::string sortie;
  for (char c : texte) {
    switch (c) {
      case '&':
        sortie += "&amp;";
        break;
      case '<':
        sortie += "&lt;";
        break;
      case '>':
        sortie += "&gt;";
        break;
      case '"':
        sortie += "&quot;";
        break;
      // Every other byte, including each byte of a multi-byte UTF-8 character, is copied
      // unchanged.
      default:
        sortie += c;
    }
  }
  return sortie;
}

}  // namespace

std::string page_lancement(std::string_view action, std::string_view secret) {
  // The inline script submits the form as soon as the page loads; the button, shown only inside
  // noscript, lets the user submit it by hand. Both inserted values sit inside double-quoted
  // attributes.
  return "<!doctype html><html lang=\"fr\"><head><meta charset=\"utf-8\"><title>ZEPHAL Trelmo Pro</title></head>"
         "<body><form method=\"post\" action=\"" +
         echapper_html(action) + "\"><input type=\"hidden\" name=\"secret\" value=\"" + echapper_html(secret) +
         "\"><noscript><button type=\"submit\">Ouvrir ZEPHAL Trelmo Pro</button></noscript></form>"
         "<script>document.forms[0].submit();</script></body></html>";
}

std::expected<fs::path, std::string> ecrire_page_lancement(const fs::path& dossier, std::string_view nom,
                                                           std::string_view contenu) {
  if (auto prive = navigateur::rendre_dossier_prive(dossier); !prive) return std::unexpected(prive.error());
  fs::path fichier = dossier / (std::string(nom) + ".html");
  {
    // The first opening creates or empties the file and closes it at the end of the block, so
    // rendre_fichier_prive acts on an empty file; the content is written only afterwards, by a
    // second opening that empties it again.
    std::ofstream flux(fichier, std::ios::binary | std::ios::trunc);
    if (!flux) return std::unexpected("page de lancement impossible à écrire : " + fichier.string());
  }
  if (auto prive = navigateur::rendre_fichier_prive(fichier); !prive) return std::unexpected(prive.error());
  std::ofstream flux(fichier, std::ios::binary | std::ios::trunc);
  flux.write(contenu.data(), static_cast<std::streamsize>(contenu.size()));
  // Flushing reports a failed write before the path is returned as a success.
  if (!flux.flush()) return std::unexpected("page de lancement impossible à écrire : " + fichier.string());
  return fichier;
}

std::string adresse_fichier(const fs::path& chemin) {
  std::string brut = chemin.generic_string();
  if (!brut.starts_with('/')) brut.insert(0, "/");  // C:/… on Windows
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string adresse = "file://";
  for (unsigned char c : brut) {
    bool garde = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                 c == '_' || c == '~' || c == '/' || c == ':';
    if (garde) {
      adresse += static_cast<char>(c);
    } else {
      adresse += '%';
      // High nibble then low nibble: a space, 0x20, becomes "%20".
      adresse += kHex[c >> 4];
      adresse += kHex[c & 0xF];
    }
  }
  return adresse;
}

}  // namespace zephal::shell
