// The shell of a Windows build made without the WebView2 SDK (no dotnet on the
// build machine): the native window is missing, so the application opens in the
// browser shell instead (main.cpp), saying why on standard error.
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
  std::expected<void, std::string> boucle_impl() override { return {}; }
};

}  // namespace

std::unique_ptr<Shell> creer_shell(Configuration configuration) {
  return std::make_unique<ShellIndisponible>(std::move(configuration));
}

}  // namespace zephal::shell
