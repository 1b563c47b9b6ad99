/*
 * Parses, writes and reads JSON without letting a hostile text grow the stack or the tree.
 * analyser_json first scans the raw text with profondeur() so the library's recursive parser never
 * sees deep nesting. analyser_json_borne instead drives the library's SAX parse through
 * ConstructeurBorne, which counts values and levels and stops the parse by returning false.
 * lire_corps_json uses the bounded parse. The field readers all go through champ(), so a missing
 * key or a non-object gives nullptr and each reader returns its empty value.
 */
#include "http/json_outils.h"

namespace zephal::http {
namespace {

// The deepest nesting of arrays and objects, strings skipped.
std::size_t profondeur(std::string_view texte) {
  std::size_t courante = 0;
  std::size_t maximum = 0;
  bool dans_texte = false;
  bool echappe = false;
  // A closing bracket at depth zero is ignored, so a stray "]" cannot wrap the unsigned counter.
  // Example: `[{"a":"[["}]` gives 2, because the brackets inside the string are skipped.
  for (char c : texte) {
    if (dans_texte) {
      // The character after a backslash is taken as is, so `\"` does not end the string.
      if (echappe) {
        echappe = false;
      } else if (c == '\\') {
        echappe = true;
      } else if (c == '"') {
        dans_texte = false;
      }
      continue;
    }
    if (c == '"') {
      dans_texte = true;
    } else if (c == '[' || c == '{') {
      if (++courante > maximum) maximum = courante;
    } else if ((c == ']' || c == '}') && courante > 0) {
      --courante;
    }
  }
  return maximum;
}

// Builds the tree like the library's own parser, but gives up (which stops the
// parse at once) past a number of values or kProfondeurMaxJson levels.
class ConstructeurBorne {
 public:
  // The false asks the DOM builder not to throw on a syntax error; such an error then ends the
  // parse with a false result.
  ConstructeurBorne(Json& racine, std::size_t valeurs_max) : dom_(racine, false), valeurs_max_(valeurs_max) {}

  bool null() { return compter() && dom_.null(); }
  bool boolean(bool v) { return compter() && dom_.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return compter() && dom_.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return compter() && dom_.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) { return compter() && dom_.number_float(v, s); }
  bool string(Json::string_t& v) { return compter() && dom_.string(v); }
  bool binary(Json::binary_t& v) { return compter() && dom_.binary(v); }
  bool start_object(std::size_t n) { return entrer() && dom_.start_object(n); }
  // A key is not a value: only the value that follows it is counted.
  bool key(Json::string_t& v) { return dom_.key(v); }
  bool end_object() { return sortir() && dom_.end_object(); }
  bool start_array(std::size_t n) { return entrer() && dom_.start_array(n); }
  bool end_array() { return sortir() && dom_.end_array(); }
  bool parse_error(std::size_t position, const std::string& jeton, const nlohmann::detail::exception& e) {
    return dom_.parse_error(position, jeton, e);
  }

 private:
  // Every scalar and every container opening counts once. With valeurs_max 3, `[1,2]` counts 3 and
  // passes; `[1,2,3]` stops at the fourth.
  bool compter() { return ++valeurs_ <= valeurs_max_; }
  // The depth is raised only when the count passed; with kProfondeurMaxJson 128, the 129th nested
  // opener stops the parse.
  bool entrer() { return compter() && ++profondeur_ <= kProfondeurMaxJson; }
  // Never refuses: the parser itself checks that closers match openers.
  bool sortir() {
    --profondeur_;
    return true;
  }

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  std::size_t valeurs_max_;
  std::size_t valeurs_ = 0;
  std::size_t profondeur_ = 0;
};

}  // namespace

std::expected<Json, std::string> analyser_json(std::string_view texte) {
  if (profondeur(texte) > kProfondeurMaxJson) {
    return std::unexpected("imbrication de plus de " + std::to_string(kProfondeurMaxJson) + " niveaux");
  }
  try {
    // Safe to recurse here: the scan above bounds the depth.
    return Json::parse(texte);
  } catch (const Json::exception& e) {
    return std::unexpected(std::string(e.what()));
  }
}

std::expected<Json, std::string> analyser_json_borne(std::string_view texte, std::size_t valeurs_max) {
  Json document;
  ConstructeurBorne constructeur(document, valeurs_max);
  bool complet = false;
  try {
    // sax_parse returns false as soon as any callback returns false.
    complet = Json::sax_parse(texte, &constructeur);
  } catch (const Json::exception&) {
    complet = false;  // invalid UTF-8 in a text, among others
  }
  // One message for syntax, depth and size: the caller cannot tell them apart.
  if (!complet) return std::unexpected(std::string("JSON invalide, trop imbriqué ou trop volumineux"));
  return document;
}

Json lire_corps_json(std::string_view corps) {
  auto document = analyser_json_borne(corps, kValeursMaxCorps);
  // An array, a scalar or a failed parse all become {}, so callers read keys the same way.
  if (!document || !document->is_object()) return Json::object();
  return std::move(*document);
}

std::string serialiser_json(const Json& document) {
  return document.dump(-1, ' ', false, Json::error_handler_t::replace);
}

const Json* champ(const Json& objet, std::string_view cle) {
  if (!objet.is_object()) return nullptr;
  auto it = objet.find(cle);
  return it == objet.end() ? nullptr : &*it;
}

std::string texte_champ(const Json& objet, std::string_view cle) {
  const Json* valeur = champ(objet, cle);
  return valeur != nullptr && valeur->is_string() ? valeur->get<std::string>() : std::string();
}

bool est_vrai(const Json& objet, std::string_view cle) {
  const Json* valeur = champ(objet, cle);
  return valeur != nullptr && valeur->is_boolean() && valeur->get<bool>();
}

std::optional<std::uint64_t> entier_positif_champ(const Json& objet, std::string_view cle) {
  const Json* valeur = champ(objet, cle);
  if (valeur == nullptr) return std::nullopt;
  // The library reports unsigned numbers as integers too; testing unsigned first keeps values
  // above INT64_MAX whole.
  if (valeur->is_number_unsigned()) return valeur->get<std::uint64_t>();
  if (valeur->is_number_integer() && valeur->get<std::int64_t>() >= 0) {
    return static_cast<std::uint64_t>(valeur->get<std::int64_t>());
  }
  return std::nullopt;
}

std::optional<std::int64_t> entier_champ(const Json& objet, std::string_view cle) {
  const Json* valeur = champ(objet, cle);
  // A float such as 1.0 is not an integer and gives nothing.
  if (valeur == nullptr || !valeur->is_number_integer()) return std::nullopt;
  if (valeur->is_number_unsigned()) {
    auto n = valeur->get<std::uint64_t>();
    // Unsigned values past INT64_MAX are clamped: 2^63 gives INT64_MAX.
    return n > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(n);
  }
  return valeur->get<std::int64_t>();
}

}  // namespace zephal::http
