// The shipped application: no remote control of any kind.
#include "shell/automatisation_gtk.h"

namespace zephal::shell::automatisation {

bool vue_pilotee() { return false; }

void brancher(WebKitWebContext*, WebKitWebView*, const Configuration&) {}

}  // namespace zephal::shell::automatisation
