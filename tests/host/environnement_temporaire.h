/*
 * Gives each test its own HOME: a randomly named folder under the system temp folder, with XDG and
 * Windows profile variables unset. Every variable it changes is saved the first time in
 * sauvegarde_, so later changes to it keep the value to restore. The destructor puts each one
 * back, or unsets it if it was absent, then deletes the folder. Copying is deleted because two
 * objects would restore and delete twice.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>

namespace zephal::test {

// A temporary HOME for one test: the user folders the host computes all land in
// it, and the variables it replaced are put back afterwards.
class EnvironnementTemporaire {
 public:
  EnvironnementTemporaire() {
    std::random_device alea;
    racine_ = std::filesystem::temp_directory_path() / ("zephal-test-" + std::to_string(alea()));
    std::filesystem::create_directories(racine_);
    definir("HOME", racine_.string());
    // Unset so that values from the real environment cannot steer computed folders outside
    // racine_.
    for (const char* nom : {"XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "USERPROFILE", "LOCALAPPDATA"}) {
      retirer(nom);
    }
  }

  ~EnvironnementTemporaire() {
    for (const auto& [nom, valeur] : sauvegarde_) {
      if (valeur) {
        setenv(nom.c_str(), valeur->c_str(), 1);
      } else {
        unsetenv(nom.c_str());
      }
    }
    std::error_code ignore;
    std::filesystem::remove_all(racine_, ignore);
  }

  EnvironnementTemporaire(const EnvironnementTemporaire&) = delete;
  EnvironnementTemporaire& operator=(const EnvironnementTemporaire&) = delete;

  const std::filesystem::path& racine() const { return racine_; }

  void definir(const std::string& nom, const std::string& valeur) {
    garder(nom);
    setenv(nom.c_str(), valeur.c_str(), 1);
  }

  void retirer(const std::string& nom) {
    garder(nom);
    unsetenv(nom.c_str());
  }

 private:
  void garder(const std::string& nom) {
    // Only the first save counts; a later one would record the test's own value instead of the
    // original.
    if (sauvegarde_.contains(nom)) return;
    const char* valeur = getenv(nom.c_str());
    // nullopt records that the variable was absent, so the destructor unsets it instead of setting
    // it to an empty string.
    sauvegarde_[nom] = valeur ? std::optional<std::string>(valeur) : std::nullopt;
  }

  std::filesystem::path racine_;
  std::map<std::string, std::optional<std::string>> sauvegarde_;
};

}  // namespace zephal::test
