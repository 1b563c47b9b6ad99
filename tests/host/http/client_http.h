#pragma once

// A raw HTTP client on 127.0.0.1 for the server tests.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "command_result.h"
#include "http/reseau.h"

namespace zephal::http::test {

using namespace std::chrono_literals;

struct ReponseBrute {
  int code = 0;
  std::string entete;  // status line and headers, as received
  std::string corps;
  Json json() const;
};

// A connected TCP socket to 127.0.0.1:port (blocking), or reseau::kAucunSocket.
// With a source, the socket is bound to that loopback address first (another
// client device).
reseau::Socket connecter_tcp(std::uint16_t port, const std::string& source = "");

// Sends the pieces (pausing between them), then reads until the server closes.
// The bytes received; empty when the server closed without answering.
std::string echanger(std::uint16_t port, const std::vector<std::string>& morceaux,
                     std::chrono::milliseconds pause = 0ms, const std::string& source = "");

std::optional<ReponseBrute> lire_reponse(const std::string& octets);

// One request with "Host: 127.0.0.1"; a POST says it sends JSON.
ReponseBrute requete(std::uint16_t port, const std::string& methode, const std::string& cible,
                     const std::string& corps = "", const std::string& jeton = "", const std::string& source = "");

// The port of a status document returned as JSON text by a command.
std::uint16_t port_du_statut(const Json& statut_texte);

}  // namespace zephal::http::test
