// The socket seam on Windows: Winsock 2, WSAPoll.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "http/reseau.h"
#include "platform/utf16_windows.h"

namespace zephal::http::reseau {
namespace {

// Winsock is started once for the process, before any socket is made, and never
// cleaned up: connection threads may still be closing sockets at exit.
struct Winsock {
  Winsock() {
    WSADATA donnees;
    WSAStartup(MAKEWORD(2, 2), &donnees);
  }
};

// A function-local static is built exactly once, even when threads race, so each socket creator
// can call this first.
void demarrer_winsock() { static Winsock winsock; }

SOCKET s_(Socket socket) { return static_cast<SOCKET>(socket); }
// de maps INVALID_SOCKET to kAucunSocket, so callers test the same sentinel on both platforms.
Socket de(SOCKET socket) { return socket == INVALID_SOCKET ? kAucunSocket : static_cast<Socket>(socket); }

Etat etat_echec() {
  // WSAGetLastError is per thread and must be read right after the failing call.
  int numero = WSAGetLastError();
  if (numero == WSAEWOULDBLOCK) return Etat::Attente;
  if (numero == WSAEINTR) return Etat::Interrompu;
  // WSAECONNABORTED on a connected socket means the connection is gone: asking
  // again would get the same answer for ever (only accept may go on, below).
  return Etat::Erreur;
}

// Sockets are created without inheritance, as O_CLOEXEC does on Linux.
SOCKET nouveau_socket(int type, int protocole) {
  demarrer_winsock();
  return WSASocketW(AF_INET, type, protocole, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
}

// FIONBIO with a nonzero value switches on non-blocking mode. There are no other flags to
// preserve, unlike with fcntl.
std::expected<void, int> non_bloquant(SOCKET socket) {
  u_long un = 1;
  if (ioctlsocket(socket, FIONBIO, &un) != 0) return std::unexpected(WSAGetLastError());
  return {};
}

}  // namespace

int derniere_erreur() { return WSAGetLastError(); }

std::string texte_erreur(int numero) {
  // Winsock numbers go to the system message lookup along with a text naming the number, such as
  // "erreur Winsock 10054".
  return platform::texte_systeme(static_cast<DWORD>(numero), "erreur Winsock " + std::to_string(numero));
}

std::expected<Socket, int> ecouter_tcp(std::uint16_t port, int file_attente, std::uint32_t adresse_ecoute) {
  SOCKET s = nouveau_socket(SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return std::unexpected(WSAGetLastError());
  // On Windows SO_REUSEADDR would let another program bind the same port and
  // take our connections; exclusive use forbids that (a restart still gets the
  // port back, connections in TIME_WAIT do not hold it).
  BOOL un = TRUE;
  // SO_EXCLUSIVEADDRUSE must be set before bind to take effect.
  setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&un), sizeof un);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(adresse_ecoute);
  adresse.sin_port = htons(port);
  if (bind(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0 || listen(s, file_attente) != 0) {
    // The error is read before closesocket, which may replace it.
    int numero = WSAGetLastError();
    closesocket(s);
    return std::unexpected(numero);
  }
  return de(s);
}

std::expected<std::uint16_t, int> port_local(Socket socket) {
  sockaddr_in locale{};
  // Winsock takes lengths as int, not socklen_t.
  int taille = sizeof locale;
  if (getsockname(s_(socket), reinterpret_cast<sockaddr*>(&locale), &taille) != 0) {
    return std::unexpected(WSAGetLastError());
  }
  return ntohs(locale.sin_port);
}

std::expected<void, int> rendre_non_bloquant(Socket socket) { return non_bloquant(s_(socket)); }

Acceptation accepter(Socket ecoute) {
  sockaddr_in pair{};
  int taille = sizeof pair;
  // Plain accept takes no flags, so non-blocking mode and non-inheritance are applied afterwards.
  SOCKET s = accept(s_(ecoute), reinterpret_cast<sockaddr*>(&pair), &taille);
  if (s == INVALID_SOCKET) {
    // A client that left before being accepted: the next one may be waiting.
    if (WSAGetLastError() == WSAECONNABORTED) return {Etat::Interrompu, kAucunSocket, {}};
    return {etat_echec(), kAucunSocket, {}};
  }
  char texte[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &pair.sin_addr, texte, sizeof texte);
  // An accepted socket takes the listening socket's mode; said again to be sure.
  (void)non_bloquant(s);
  // Mirrors SOCK_CLOEXEC by clearing inheritance on the accepted socket's handle.
  SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
  return {Etat::Fait, de(s), texte};
}

Transfert recevoir(Socket socket, char* tampon, std::size_t taille) {
  // Winsock lengths are int, so a request above INT_MAX is cut to INT_MAX. The returned count
  // shows how much was read.
  int lus = recv(s_(socket), tampon, static_cast<int>(std::min<std::size_t>(taille, INT_MAX)), 0);
  if (lus > 0) return {Etat::Fait, static_cast<std::size_t>(lus)};
  if (lus == 0) return {Etat::Fin};
  return {etat_echec()};
}

Transfert envoyer(Socket socket, const char* octets, std::size_t taille) {
  // Windows has no SIGPIPE, so no MSG_NOSIGNAL is needed: a closed peer just gives an error code.
  int ecrits = send(s_(socket), octets, static_cast<int>(std::min<std::size_t>(taille, INT_MAX)), 0);
  if (ecrits >= 0) return {Etat::Fait, static_cast<std::size_t>(ecrits)};
  return {etat_echec()};
}

Transfert envoyer(Socket socket, std::span<const std::string_view> morceaux) {
  // WSABUF puts the length before the pointer, unlike iovec.
  std::array<WSABUF, kMorceauxEnvoyesMax> tampons{};
  DWORD nombre = 0;
  for (std::string_view m : morceaux) {
    if (nombre == tampons.size()) break;
    tampons[nombre++] =
        WSABUF{static_cast<ULONG>(std::min<std::size_t>(m.size(), INT_MAX)), const_cast<char*>(m.data())};
  }
  DWORD ecrits = 0;
  // No overlapped structure is passed, so the call completes or fails at once, with the count in
  // ecrits.
  if (WSASend(s_(socket), tampons.data(), nombre, &ecrits, 0, nullptr, nullptr) == 0) return {Etat::Fait, ecrits};
  return {etat_echec()};
}

void couper(Socket socket, Sens sens) { shutdown(s_(socket), sens == Sens::Envoi ? SD_SEND : SD_BOTH); }

void fermer(Socket socket) { closesocket(s_(socket)); }

std::expected<int, int> sonder(std::span<Sondage> sondages, int delai_ms) {
  // WSAPoll refuses invalid sockets and an empty set: only real ones are passed.
  thread_local std::vector<WSAPOLLFD> attentes;
  // indices[j] is the slot in sondages of the j-th polled entry, so results land back in order.
  thread_local std::vector<std::size_t> indices;
  attentes.clear();
  indices.clear();
  for (std::size_t i = 0; i < sondages.size(); ++i) {
    // Cleared first, so entries that are skipped read as having had no event.
    sondages[i].resultats = 0;
    if (sondages[i].socket == kAucunSocket) continue;
    short evenements = static_cast<short>(((sondages[i].evenements & kLire) ? POLLRDNORM : 0) |
                                          ((sondages[i].evenements & kEcrire) ? POLLWRNORM : 0));
    attentes.push_back({s_(sondages[i].socket), evenements, 0});
    indices.push_back(i);
  }
  if (attentes.empty()) {
    // With nothing to poll, Sleep waits out the delay so the caller's loop keeps its pace. A
    // negative delay, meaning "wait for ever" to poll, becomes 0 here.
    Sleep(static_cast<DWORD>(delai_ms < 0 ? 0 : delai_ms));
    return 0;
  }
  int prets = WSAPoll(attentes.data(), static_cast<ULONG>(attentes.size()), delai_ms);
  if (prets == SOCKET_ERROR) return std::unexpected(WSAGetLastError());
  for (std::size_t j = 0; j < attentes.size(); ++j) {
    short r = attentes[j].revents;
    sondages[indices[j]].resultats =
        static_cast<short>(((r & (POLLRDNORM | POLLRDBAND)) ? kLire : 0) | ((r & POLLWRNORM) ? kEcrire : 0) |
                           ((r & (POLLERR | POLLHUP | POLLNVAL)) ? kErreur : 0));
  }
  return prets;
}

bool est_interruption(int numero) { return numero == WSAEINTR; }

// No pipe can be polled on Windows: a UDP socket on 127.0.0.1 connected to
// itself, to which signaler() sends one byte that never leaves the machine.
std::expected<Reveil, int> Reveil::creer() {
  SOCKET s = nouveau_socket(SOCK_DGRAM, IPPROTO_UDP);
  if (s == INVALID_SOCKET) return std::unexpected(WSAGetLastError());
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int taille = sizeof adresse;
  if (bind(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&adresse), &taille) != 0 ||
      connect(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0 || !non_bloquant(s)) {
    int numero = WSAGetLastError();
    closesocket(s);
    return std::unexpected(numero);
  }
  // The single socket serves both ends. It is stored as lecture_ and ecriture_ stays kAucunSocket,
  // so the destructor closes it once.
  return Reveil(de(s), kAucunSocket);
}

// Leaves autre with kAucunSocket in both fields, so its destructor closes nothing.
Reveil::Reveil(Reveil&& autre) noexcept
    : lecture_(std::exchange(autre.lecture_, kAucunSocket)), ecriture_(std::exchange(autre.ecriture_, kAucunSocket)) {}

Reveil& Reveil::operator=(Reveil&& autre) noexcept {
  // autre receives this object's old sockets and closes them when it is destroyed.
  std::swap(lecture_, autre.lecture_);
  std::swap(ecriture_, autre.ecriture_);
  return *this;
}

Reveil::~Reveil() {
  // Only lecture_ is ever a real socket on this platform.
  if (lecture_ != kAucunSocket) closesocket(s_(lecture_));
}

void Reveil::signaler() {
  char un = 1;
  // The datagram goes to the socket's own address. Its result is ignored, because datagrams
  // already queued keep the socket readable.
  send(s_(lecture_), &un, 1, 0);
}

void Reveil::vider() {
  char vide[64];
  // Each recv takes one datagram, here one byte. The loop ends when the empty non-blocking socket
  // returns SOCKET_ERROR.
  while (recv(s_(lecture_), vide, sizeof vide, 0) > 0) {
  }
}

// Sockets are kernel objects without a per-process descriptor table to fill.
std::size_t relever_limite_descripteurs(std::size_t) { return std::size_t{1} << 20; }

std::optional<std::uint32_t> adresse_source_vers(std::string_view adresse, std::uint16_t port) {
  // connect on a UDP socket sends nothing. It lets the system choose the source address that
  // getsockname reads back.
  SOCKET s = nouveau_socket(SOCK_DGRAM, IPPROTO_UDP);
  if (s == INVALID_SOCKET) return std::nullopt;
  std::optional<std::uint32_t> resultat;
  sockaddr_in locale{};
  locale.sin_family = AF_INET;
  locale.sin_addr.s_addr = htonl(INADDR_ANY);
  sockaddr_in distante{};
  distante.sin_family = AF_INET;
  distante.sin_port = htons(port);
  // inet_pton needs a NUL-terminated copy of the view.
  std::string texte(adresse);
  int taille = sizeof locale;
  if (bind(s, reinterpret_cast<sockaddr*>(&locale), sizeof locale) == 0 &&
      inet_pton(AF_INET, texte.c_str(), &distante.sin_addr) == 1 &&
      connect(s, reinterpret_cast<sockaddr*>(&distante), sizeof distante) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&locale), &taille) == 0 && locale.sin_family == AF_INET) {
    resultat = ntohl(locale.sin_addr.s_addr);
  }
  closesocket(s);
  return resultat;
}

std::expected<Socket, int> connecter_boucle_locale(std::uint16_t port, int delai_ms, std::string_view source) {
  SOCKET s = nouveau_socket(SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return std::unexpected(WSAGetLastError());
  if (!source.empty()) {
    // sin_port stays 0, so the system picks the local port for the given source address.
    sockaddr_in locale{};
    locale.sin_family = AF_INET;
    std::string texte(source);
    if (inet_pton(AF_INET, texte.c_str(), &locale.sin_addr) != 1 ||
        bind(s, reinterpret_cast<sockaddr*>(&locale), sizeof locale) != 0) {
      int numero = WSAGetLastError();
      closesocket(s);
      return std::unexpected(numero);
    }
  }
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_port = htons(port);
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The socket is still blocking here, so connect waits for the system's own outcome.
  if (connect(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0) {
    int numero = WSAGetLastError();
    closesocket(s);
    return std::unexpected(numero);
  }
  // Winsock's SO_RCVTIMEO takes a DWORD in milliseconds rather than a timeval.
  DWORD delai = static_cast<DWORD>(delai_ms);
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&delai), sizeof delai);
  return de(s);
}

}  // namespace zephal::http::reseau
