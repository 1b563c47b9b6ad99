#pragma once

#include <memory>

#include "shell/shell.h"
#include "shell/webview2_logique.h"

namespace zephal::shell {

// The WebView2 window with its limits given (creer_shell takes the defaults);
// its tests run it against a double of the runtime.
std::unique_ptr<Shell> creer_shell_webview2(Configuration configuration, webview2::Limites limites);

}  // namespace zephal::shell
