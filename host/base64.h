#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace zephal {

enum class ErreurBase64 { CaractereInvalide };

// Strict standard Base64 (RFC 4648 alphabet, no URL-safe characters). Tab, line
// feed, form feed, carriage return and space are skipped; decoding stops at the
// first "="; a final group of one character is ignored.
std::expected<std::string, ErreurBase64> decoder_base64(std::string_view texte);

}  // namespace zephal
