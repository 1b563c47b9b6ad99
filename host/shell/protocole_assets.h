#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/shell.h"

// The window's own URI scheme: pages are served as zephal://app/{path} from the
// embedded store. Platform-neutral, so that every backend answers alike.
namespace zephal::shell {

inline constexpr std::string_view kSchema = "zephal";
inline constexpr std::string_view kOrigine = "zephal://app";

// The Content-Security-Policy of every HTML answer.
std::string politique_securite_contenu();

// The address the window opens: kOrigine + "/" + the entry page.
std::string adresse_page(std::string_view page_entree);

// Whether an address belongs to the application's own pages.
bool adresse_de_l_application(std::string_view adresse);

struct ReponseAsset {
  int statut = 200;
  std::string type_mime;
  std::string contenu;
  std::optional<std::string> politique_securite;  // set on HTML answers
};

// The answer to a request path (query allowed): the stored file when it exists,
// else the entry page, so that client-side routes load the application.
ReponseAsset servir_asset(std::string_view chemin, const LectureAsset& lecture, std::string_view page_entree);

}  // namespace zephal::shell
