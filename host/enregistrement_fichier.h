#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "command_result.h"

namespace zephal {

enum class OuvrirApres { Non, Oui };

// The folder under which saved files land: the user's Documents folder, else the
// local application data folder, else the system temporary folder.
std::filesystem::path dossier_base_enregistrement();

// The name of the n-th file of a name: "a.pdf", "a (2).pdf", "a (3).pdf"… The
// number goes before the extension (".zephal.json" counts as one).
std::string nom_numerote(std::string_view nom, unsigned numero);

// The host command `enregistrer_fichier_local`: decodes the Base64 content and
// writes it to {base}/{cleaned folder}/{cleaned name}; an existing file is never
// replaced: the name then takes " (2)", " (3)"… Succeeds with the full path as text.
CommandResult enregistrer_fichier_local(std::string_view dossier_app, std::string_view nom_fichier,
                                        std::string_view contenu_base64, OuvrirApres ouvrir);

}  // namespace zephal
