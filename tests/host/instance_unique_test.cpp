/*
 * Checks the single-instance guard: a second launch under the same name gets no guard and instead
 * triggers the first instance's callback, and the name becomes free once the first guard is
 * released. It also checks that nom_instance derives a stable name from a base and a data folder.
 */
#include "platform/instance_unique.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

namespace zephal::platform {
namespace {

// A random suffix keeps parallel runs, or a lock left by a crashed run, from colliding.
std::string nom_de_test() { return "zephal-test-" + std::to_string(std::random_device{}()); }

// The lock file a Linux guard leaves behind (Windows has none).
void retirer_verrou(const std::string& nom) {
  std::error_code ignore;
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  // When XDG_RUNTIME_DIR is unset nothing is removed, and a failed removal is ignored.
  if (xdg != nullptr) std::filesystem::remove(std::filesystem::path(xdg) / (nom + ".lock"), ignore);
}

TEST(InstanceUnique, UnSecondLancementActiveLePremierPuisSArrete) {
  const std::string nom = nom_de_test();
  std::atomic<int> activations = 0;
  auto premier = prendre_instance_unique(nom, [&] { ++activations; });
  ASSERT_TRUE(premier.has_value()) << premier.error();
  ASSERT_NE(*premier, nullptr);

  for (int lancement = 1; lancement <= 2; ++lancement) {
    // A second launch succeeds with a null guard; its own callback must never run, only the
    // first's.
    auto second = prendre_instance_unique(nom, [] { ADD_FAILURE() << "le second lancement ne doit rien recevoir"; });
    ASSERT_TRUE(second.has_value()) << second.error();
    EXPECT_EQ(*second, nullptr);
    // The counter equals the launch number, so each second launch triggers exactly one activation.
    EXPECT_EQ(activations.load(), lancement);
  }

  // Once the first ends (or dies: the system releases its lock), the name is free.
  premier->reset();
  auto suivant = prendre_instance_unique(nom, [] {});
  ASSERT_TRUE(suivant.has_value()) << suivant.error();
  // Resetting the first guard releases the name, so a new take gets a real guard.
  EXPECT_NE(*suivant, nullptr);
  suivant->reset();
  retirer_verrou(nom);
}

TEST(InstanceUnique, LeNomDependDuDossierDeDonnees) {
  EXPECT_EQ(nom_instance("zephal-trelmo", "/home/a/.local/share/ZEPHAL"),
            nom_instance("zephal-trelmo", "/home/a/.local/share/ZEPHAL"));
  EXPECT_NE(nom_instance("zephal-trelmo", "/home/a/.local/share/ZEPHAL"),
            nom_instance("zephal-trelmo", "/home/b/.local/share/ZEPHAL"));
  EXPECT_TRUE(nom_instance("zephal-trelmo", "C:\\Users\\é").starts_with("zephal-trelmo-"));
  // The suffix after "<base>-" is 16 characters, even for an empty folder.
  EXPECT_EQ(nom_instance("x", "").size(), std::string("x-").size() + 16);
}

}  // namespace
}  // namespace zephal::platform
