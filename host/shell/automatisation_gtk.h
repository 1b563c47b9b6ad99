#pragma once

#include <webkit2/webkit2.h>

#include "shell/shell.h"

// Remote control of the window by WebKitWebDriver, for the desktop end-to-end
// tests. Two implementations, chosen per executable in CMake: the shipped
// application links automatisation_aucune_gtk.cpp, which allows nothing; only
// the test build links automatisation_webdriver_gtk.cpp.
namespace zephal::shell::automatisation {

// Whether the web view is created to be driven by a WebDriver session.
bool vue_pilotee();

// Lets a WebDriver session take the window's view. Called once the view exists,
// before the event loop runs.
void brancher(WebKitWebContext* contexte, WebKitWebView* vue, const Configuration& configuration);

}  // namespace zephal::shell::automatisation
