#pragma once

#include <expected>
#include <string>

#include <nlohmann/json.hpp>

namespace zephal {

// ordered_json keeps unknown keys and their order when documents are carried through.
using Json = nlohmann::ordered_json;

// A host command succeeds with one JSON value or fails with one French text.
using CommandResult = std::expected<Json, std::string>;

}  // namespace zephal
