#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the host tells the page without being asked (a collaborator's change is
// waiting: pull now), for the browser shell, whose page can only ask: it holds
// a request that is answered by the next event or after a delay. Events carry
// no data: one missed or repeated only moves a pull the timer makes anyway.
namespace zephal::shell {

using namespace std::chrono_literals;

inline constexpr auto kDelaiEvenements = 25s;
// One page listens; a reload may briefly leave its previous request open.
inline constexpr std::size_t kAttentesEvenementsMax = 4;

struct LotEvenements {
  std::uint64_t numero = 0;       // where the page's next request starts
  std::vector<std::string> noms;  // each event signalled after the page's number, once
};

class EvenementsPage {
 public:
  void signaler(std::string_view nom);
  // Without a number (the page's first request), at once with the current one and
  // no event. Otherwise waits for an event after `apres`, the delay or the end.
  // Nothing when kAttentesEvenementsMax requests already wait.
  std::optional<LotEvenements> attendre(std::optional<std::uint64_t> apres, std::chrono::milliseconds delai);
  // The host ends: every request is answered now, and later ones at once.
  void fermer();
  std::size_t attentes();  // requests waiting now (tests)

 private:
  LotEvenements lot_apres(std::uint64_t apres) const;

  std::mutex verrou_;
  std::condition_variable signal_;
  std::uint64_t numero_ = 0;
  std::map<std::string, std::uint64_t, std::less<>> derniers_;  // each name's last number
  std::size_t attentes_ = 0;
  bool ferme_ = false;
};

// The number `apres=N` of a query; nothing when absent or unreadable.
std::optional<std::uint64_t> numero_demande(std::string_view requete);

}  // namespace zephal::shell
