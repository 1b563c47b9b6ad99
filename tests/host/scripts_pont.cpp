// Prints the three bridge scripts as one JSON object, for scripts_pont.test.mjs,
// which runs them in node against fake channels.
#include <iostream>

#include "shell/pont.h"

int main() {
  using zephal::shell::TransportPont;
  zephal::Json scripts = {
      {"webkit", zephal::shell::script_pont(TransportPont::MessagesWebKit)},
      {"webview2", zephal::shell::script_pont(TransportPont::MessagesWebView2)},
      {"fetch", zephal::shell::script_pont(TransportPont::Fetch)},
  };
  std::cout << scripts.dump() << std::endl;
  return 0;
}
