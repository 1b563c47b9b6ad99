// The socket seam on POSIX (Linux).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "http/reseau.h"

namespace zephal::http::reseau {
namespace {

// Every call below turns the portable Socket back into the int descriptor through this cast.
int fd(Socket socket) { return static_cast<int>(socket); }

// Reads errno, so it must run right after the failing call. EAGAIN or EWOULDBLOCK on a
// non-blocking socket means "not now" (Attente), EINTR means a signal cut the call and it may be
// retried (Interrompu), and anything else is Erreur.
Etat etat_echec() {
  if (errno == EAGAIN || errno == EWOULDBLOCK) return Etat::Attente;
  if (errno == EINTR) return Etat::Interrompu;
  return Etat::Erreur;
}

}  // namespace

int derniere_erreur() { return errno; }

std::string texte_erreur(int numero) { return std::strerror(numero); }

// adresse_ecoute is in host byte order. Port 0 lets the kernel choose a port, which port_local
// reads back.
std::expected<Socket, int> ecouter_tcp(std::uint16_t port, int file_attente, std::uint32_t adresse_ecoute) {
  int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return std::unexpected(errno);
  // Lets a restart take the same port back while old connections are in TIME_WAIT;
  // on Linux it never lets two sockets listen on one port.
  int un = 1;
  ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &un, sizeof un);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(adresse_ecoute);
  adresse.sin_port = htons(port);
  // bind and listen share one failure path. errno is saved before close, since close may overwrite
  // it.
  if (::bind(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0 || ::listen(s, file_attente) != 0) {
    int numero = errno;
    ::close(s);
    return std::unexpected(numero);
  }
  return s;
}

std::expected<std::uint16_t, int> port_local(Socket socket) {
  sockaddr_in locale{};
  socklen_t taille = sizeof locale;
  if (::getsockname(fd(socket), reinterpret_cast<sockaddr*>(&locale), &taille) != 0) return std::unexpected(errno);
  return ntohs(locale.sin_port);
}

// O_NONBLOCK is added to the existing flags rather than replacing them, so the other status flags
// survive.
std::expected<void, int> rendre_non_bloquant(Socket socket) {
  int drapeaux = ::fcntl(fd(socket), F_GETFL);
  if (drapeaux < 0 || ::fcntl(fd(socket), F_SETFL, drapeaux | O_NONBLOCK) != 0) return std::unexpected(errno);
  return {};
}

Acceptation accepter(Socket ecoute) {
  sockaddr_in pair{};
  socklen_t taille = sizeof pair;
  // accept4 makes the new socket non-blocking and close-on-exec in the same call, so no exec can
  // inherit it between the accept and a separate fcntl.
  int s = ::accept4(fd(ecoute), reinterpret_cast<sockaddr*>(&pair), &taille, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (s >= 0) {
    // INET_ADDRSTRLEN fits the longest dotted IPv4 text plus its terminator. Zero-filling leaves
    // an empty text if inet_ntop fails.
    char texte[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &pair.sin_addr, texte, sizeof texte);
    return {Etat::Fait, s, texte};
  }
  // A client that left before being accepted is reported as Interrompu, so the caller goes on to
  // the next pending connection.
  if (errno == ECONNABORTED) return {Etat::Interrompu, kAucunSocket, {}};
  return {etat_echec(), kAucunSocket, {}};
}

Transfert recevoir(Socket socket, char* tampon, std::size_t taille) {
  ssize_t lus = ::recv(fd(socket), tampon, taille, 0);
  if (lus > 0) return {Etat::Fait, static_cast<std::size_t>(lus)};
  // recv returns 0 only when the peer has ended its sending side.
  if (lus == 0) return {Etat::Fin};
  return {etat_echec()};
}

Transfert envoyer(Socket socket, const char* octets, std::size_t taille) {
  // MSG_NOSIGNAL makes a write to a connection the peer has closed fail with EPIPE instead of
  // raising SIGPIPE, which ends the process by default.
  ssize_t ecrits = ::send(fd(socket), octets, taille, MSG_NOSIGNAL);
  if (ecrits >= 0) return {Etat::Fait, static_cast<std::size_t>(ecrits)};
  return {etat_echec()};
}

// Pieces beyond kMorceauxEnvoyesMax are left unsent. The returned count tells the caller how far
// it got: with pieces of 10 and 20 bytes and 15 sent, the first piece is done and 5 bytes of the
// second are gone.
Transfert envoyer(Socket socket, std::span<const std::string_view> morceaux) {
  std::array<iovec, kMorceauxEnvoyesMax> tampons{};
  std::size_t nombre = 0;
  for (std::string_view m : morceaux) {
    if (nombre == tampons.size()) break;
    // iovec's field is non-const, but sendmsg only reads the buffers.
    tampons[nombre++] = iovec{const_cast<char*>(m.data()), m.size()};
  }
  msghdr message{};
  message.msg_iov = tampons.data();
  message.msg_iovlen = nombre;
  ssize_t ecrits = ::sendmsg(fd(socket), &message, MSG_NOSIGNAL);
  if (ecrits >= 0) return {Etat::Fait, static_cast<std::size_t>(ecrits)};
  return {etat_echec()};
}

// Envoi half-closes, so the peer sees end of stream while this side can still read. The descriptor
// stays open until fermer.
void couper(Socket socket, Sens sens) { ::shutdown(fd(socket), sens == Sens::Envoi ? SHUT_WR : SHUT_RDWR); }

void fermer(Socket socket) { ::close(fd(socket)); }

std::expected<int, int> sonder(std::span<Sondage> sondages, int delai_ms) {
  // thread_local keeps the vector's capacity between turns of a polling loop, and gives each
  // thread its own copy.
  thread_local std::vector<pollfd> attentes;
  attentes.clear();
  for (const Sondage& s : sondages) {
    short evenements =
        static_cast<short>(((s.evenements & kLire) ? POLLIN : 0) | ((s.evenements & kEcrire) ? POLLOUT : 0));
    // poll ignores a negative fd and reports 0 for it, so the entry keeps its slot and index i
    // still matches sondages[i].
    attentes.push_back({s.socket == kAucunSocket ? -1 : fd(s.socket), evenements, 0});
  }
  int prets = ::poll(attentes.data(), attentes.size(), delai_ms);
  if (prets < 0) return std::unexpected(errno);
  for (std::size_t i = 0; i < sondages.size(); ++i) {
    short r = attentes[i].revents;
    // poll reports POLLERR, POLLHUP and POLLNVAL even when they were not asked for. All three
    // become kErreur.
    sondages[i].resultats = static_cast<short>(((r & POLLIN) ? kLire : 0) | ((r & POLLOUT) ? kEcrire : 0) |
                                               ((r & (POLLERR | POLLHUP | POLLNVAL)) ? kErreur : 0));
  }
  return prets;
}

bool est_interruption(int numero) { return numero == EINTR; }

std::expected<Reveil, int> Reveil::creer() {
  int tube[2];
  // Both ends are non-blocking. signaler cannot block on a full pipe, which is already readable
  // anyway, and vider stops once the pipe is empty.
  if (::pipe2(tube, O_NONBLOCK | O_CLOEXEC) != 0) return std::unexpected(errno);
  return Reveil(tube[0], tube[1]);
}

// The moved-from object is left with kAucunSocket, so its destructor closes nothing.
Reveil::Reveil(Reveil&& autre) noexcept
    : lecture_(std::exchange(autre.lecture_, kAucunSocket)), ecriture_(std::exchange(autre.ecriture_, kAucunSocket)) {}

// Swapping hands this object's old descriptors to autre, whose destructor closes them.
Reveil& Reveil::operator=(Reveil&& autre) noexcept {
  std::swap(lecture_, autre.lecture_);
  std::swap(ecriture_, autre.ecriture_);
  return *this;
}

Reveil::~Reveil() {
  if (lecture_ != kAucunSocket) ::close(fd(lecture_));
  if (ecriture_ != kAucunSocket) ::close(fd(ecriture_));
}

void Reveil::signaler() {
  char un = 1;
  // A failed write, such as EAGAIN on a full pipe, still leaves the read end readable, so the poll
  // wakes either way.
  [[maybe_unused]] ssize_t ignore = ::write(fd(ecriture_), &un, 1);
}

void Reveil::vider() {
  char vide[64];
  // The loop ends when read returns -1 with EAGAIN on the empty pipe. Draining keeps one wake-up
  // from firing again at the next poll.
  while (::read(fd(lecture_), vide, sizeof vide) > 0) {
  }
}

// Raises the soft limit to the hard one when the system allows it, keeping the old soft limit if
// that fails. repli is used only when getrlimit fails, and the result is capped at 1 << 20 =
// 1048576, RLIM_INFINITY included.
std::size_t relever_limite_descripteurs(std::size_t repli) {
  rlimit limite{};
  if (::getrlimit(RLIMIT_NOFILE, &limite) != 0) return repli;
  if (limite.rlim_cur < limite.rlim_max) {
    rlimit relevee = limite;
    relevee.rlim_cur = limite.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &relevee) == 0) limite = relevee;
  }
  constexpr rlim_t kPlafond = 1 << 20;
  return static_cast<std::size_t>(limite.rlim_cur == RLIM_INFINITY ? kPlafond : std::min(limite.rlim_cur, kPlafond));
}

std::optional<std::uint32_t> adresse_source_vers(std::string_view adresse, std::uint16_t port) {
  // connect on a UDP socket sends nothing. It makes the kernel pick the route and the source
  // address, which getsockname then reads back.
  int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return std::nullopt;
  std::optional<std::uint32_t> resultat;
  sockaddr_in locale{};
  locale.sin_family = AF_INET;
  locale.sin_addr.s_addr = htonl(INADDR_ANY);
  sockaddr_in distante{};
  distante.sin_family = AF_INET;
  distante.sin_port = htons(port);
  // inet_pton needs a NUL-terminated string, which a string_view need not be.
  std::string texte(adresse);
  socklen_t taille = sizeof locale;
  if (::bind(s, reinterpret_cast<sockaddr*>(&locale), sizeof locale) == 0 &&
      ::inet_pton(AF_INET, texte.c_str(), &distante.sin_addr) == 1 &&
      ::connect(s, reinterpret_cast<sockaddr*>(&distante), sizeof distante) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&locale), &taille) == 0 && locale.sin_family == AF_INET) {
    resultat = ntohl(locale.sin_addr.s_addr);
  }
  ::close(s);
  return resultat;
}

std::expected<Socket, int> connecter_boucle_locale(std::uint16_t port, int delai_ms, std::string_view source) {
  int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return std::unexpected(errno);
  if (!source.empty()) {
    // sin_port stays 0, so the system picks the local port for the given source address.
    sockaddr_in locale{};
    locale.sin_family = AF_INET;
    std::string texte(source);
    if (inet_pton(AF_INET, texte.c_str(), &locale.sin_addr) != 1 ||
        bind(s, reinterpret_cast<sockaddr*>(&locale), sizeof locale) != 0) {
      int numero = errno;
      ::close(s);
      return std::unexpected(numero);
    }
  }
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_port = htons(port);
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The socket is still blocking here, so connect waits for the system's own outcome.
  if (::connect(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0) {
    int numero = errno;
    ::close(s);
    return std::unexpected(numero);
  }
  // The timeout is split into seconds and microseconds, so 2500 ms becomes {2, 500000}. It bounds
  // blocking recv calls on this socket.
  timeval delai{delai_ms / 1000, (delai_ms % 1000) * 1000};
  ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &delai, sizeof delai);
  return s;
}

}  // namespace zephal::http::reseau
