/*
 * Keeps one running counter and each name's last number under one mutex. signaler bumps the
 * counter and wakes every waiter. attendre answers at once, or blocks until a newer number, the
 * delay or fermer, and lot_apres builds the reply from the map.
 */
#include "shell/evenements_page.h"

#include <charconv>

namespace zephal::shell {

void EvenementsPage::signaler(std::string_view nom) {
  {
    std::lock_guard garde(verrou_);
    // Numbers start at 1, so a page holding 0 sees the first event; a name signalled twice keeps
    // only its latest number and appears once.
    ++numero_;
    auto dernier = derniers_.find(nom);
    if (dernier == derniers_.end()) {
      derniers_.emplace(std::string(nom), numero_);
    } else {
      dernier->second = numero_;
    }
  }
  signal_.notify_all();
}

LotEvenements EvenementsPage::lot_apres(std::uint64_t apres) const {
  // Runs with verrou_ held by attendre. Example: a→3, b→5, apres=3 gives numero 5 and names {b}.
  LotEvenements lot{numero_, {}};
  for (const auto& [nom, numero] : derniers_) {
    if (numero > apres) lot.noms.push_back(nom);
  }
  return lot;
}

std::optional<LotEvenements> EvenementsPage::attendre(std::optional<std::uint64_t> apres,
                                                      std::chrono::milliseconds delai) {
  std::unique_lock garde(verrou_);
  // A number from before a restart of the host (ahead of ours) starts again from ours.
  if (!apres || *apres > numero_ || ferme_) return lot_apres(apres.value_or(numero_));
  if (attentes_ >= kAttentesEvenementsMax) return std::nullopt;
  ++attentes_;
  signal_.wait_for(garde, delai, [&] { return numero_ > *apres || ferme_; });
  --attentes_;
  return lot_apres(*apres);
}

void EvenementsPage::fermer() {
  {
    std::lock_guard garde(verrou_);
    ferme_ = true;
  }
  signal_.notify_all();
}

std::size_t EvenementsPage::attentes() {
  std::lock_guard garde(verrou_);
  return attentes_;
}

std::optional<std::uint64_t> numero_demande(std::string_view requete) {
  constexpr std::string_view kPrefixe = "apres=";
  if (!requete.starts_with(kPrefixe)) return std::nullopt;
  std::string_view valeur = requete.substr(kPrefixe.size());
  std::uint64_t numero = 0;
  auto [fin, erreur] = std::from_chars(valeur.data(), valeur.data() + valeur.size(), numero);
  // Rejects an empty value, trailing text such as "12x", a sign, and values beyond uint64.
  if (valeur.empty() || erreur != std::errc() || fin != valeur.data() + valeur.size()) return std::nullopt;
  return numero;
}

}  // namespace zephal::shell
