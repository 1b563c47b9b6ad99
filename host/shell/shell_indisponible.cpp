// The shell of a build without a native window yet (the Windows target until its
// WebView2 backend is added in host/windows/application.cmake's shell choice):
// the application says so in French and ends with a failure code.
#include "shell/shell.h"

namespace zephal::shell {
namespace {

class ShellIndisponible final : public Shell {
 public:
  explicit ShellIndisponible(Configuration configuration) : Shell(std::move(configuration)) {}

 protected:
  std::expected<void, std::string> ouvrir_fenetre_impl() override {
    return std::unexpected(std::string("la fenêtre de l'application n'est pas disponible dans cette version"));
  }
  void boucle_impl() override {}
};

}  // namespace

std::unique_ptr<Shell> creer_shell(Configuration configuration) {
  return std::make_unique<ShellIndisponible>(std::move(configuration));
}

}  // namespace zephal::shell
