#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The socket seam of the LAN host: the few calls the server and the address
// probe make, each platform in one file (reseau_posix.cpp, reseau_windows.cpp).
// Failures carry the system's error number; texte_erreur() words it.
namespace zephal::http::reseau {

// A socket (a descriptor on POSIX, a SOCKET on Windows).
using Socket = std::intptr_t;
inline constexpr Socket kAucunSocket = -1;

// The error number of the calling thread's last failed call.
int derniere_erreur();
std::string texte_erreur(int numero);

// IPv4 addresses to listen on, in host byte order.
inline constexpr std::uint32_t kToutesInterfaces = 0x00000000;  // 0.0.0.0: the LAN
inline constexpr std::uint32_t kBoucleLocale = 0x7F000001;      // 127.0.0.1 only

// A TCP socket listening on adresse:port (0 for any port), with the given
// backlog. No other program may take the port while it listens; a restart may
// take it back while old connections linger.
std::expected<Socket, int> ecouter_tcp(std::uint16_t port, int file_attente, std::uint32_t adresse = kToutesInterfaces);
std::expected<std::uint16_t, int> port_local(Socket socket);
std::expected<void, int> rendre_non_bloquant(Socket socket);

enum class Etat {
  Fait,        // bytes moved, or a connection accepted
  Attente,     // nothing now: the call would block
  Interrompu,  // try again at once
  Fin,         // the other side ended its sending
  Erreur,      // derniere_erreur() tells why
};

// A waiting connection, non-blocking and not inherited by child processes, with
// its client's IPv4 address ("192.168.1.20").
struct Acceptation {
  Etat etat;
  Socket socket = kAucunSocket;
  std::string adresse;
};
Acceptation accepter(Socket ecoute);

struct Transfert {
  Etat etat;
  std::size_t octets = 0;
};
Transfert recevoir(Socket socket, char* tampon, std::size_t taille);
// Never raises a signal when the client has gone.
Transfert envoyer(Socket socket, const char* octets, std::size_t taille);
// The pieces in order, in one call (an answer's header block and its shared
// body leave together, without being joined first); only the first
// kMorceauxEnvoyesMax are looked at.
inline constexpr std::size_t kMorceauxEnvoyesMax = 8;
Transfert envoyer(Socket socket, std::span<const std::string_view> morceaux);

enum class Sens { Envoi, Tout };
void couper(Socket socket, Sens sens);
void fermer(Socket socket);

// poll(): `evenements` is a set of kLire and kEcrire; `resultats` is non-zero
// when the socket is ready or in error. Entries with kAucunSocket are skipped.
inline constexpr short kLire = 1;
inline constexpr short kEcrire = 2;
inline constexpr short kErreur = 4;
struct Sondage {
  Socket socket;
  short evenements;
  short resultats = 0;
};
// The number of ready entries, or the error number (Etat::Interrompu-worthy
// when est_interruption() says so).
std::expected<int, int> sonder(std::span<Sondage> sondages, int delai_ms);
bool est_interruption(int numero);

// Wakes a thread that waits in sonder(): its socket is polled for kLire.
class Reveil {
 public:
  static std::expected<Reveil, int> creer();
  Reveil(Reveil&& autre) noexcept;
  Reveil& operator=(Reveil&& autre) noexcept;
  ~Reveil();

  Socket a_sonder() const { return lecture_; }
  void signaler();
  void vider();

 private:
  Reveil(Socket lecture, Socket ecriture) : lecture_(lecture), ecriture_(ecriture) {}
  Socket lecture_ = kAucunSocket;
  Socket ecriture_ = kAucunSocket;
};

// The local IPv4 address (host byte order) the system would use to reach an
// IPv4 literal, from a UDP socket that is connected but never sends anything.
std::optional<std::uint32_t> adresse_source_vers(std::string_view adresse, std::uint16_t port);

// Raises the process's descriptor soft limit to its hard limit and returns the
// limit in force (POSIX); Windows has no such per-process limit on sockets and
// returns a large number. `repli` when the limit cannot be read.
std::size_t relever_limite_descripteurs(std::size_t repli);

// A blocking TCP connection to 127.0.0.1:port whose reads give up after
// `delai_ms` (tests and benchmarks: the client side of loopback exchanges). With
// a source, the socket is bound to that loopback address first (another device).
std::expected<Socket, int> connecter_boucle_locale(std::uint16_t port, int delai_ms, std::string_view source = {});

}  // namespace zephal::http::reseau
