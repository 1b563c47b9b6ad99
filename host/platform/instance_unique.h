#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// One running instance per user and data folder. The first launch holds a
// system-wide name (Linux: a lock file and a socket in XDG_RUNTIME_DIR; Windows:
// a named mutex and a local pipe); a later launch hands its activation to it and
// ends, so that two processes never share one window's data or the LAN state.
// One file per platform (instance_unique_linux.cpp, instance_unique_windows.cpp).
namespace zephal::platform {

// Held by the first instance for its whole life; releases the name when destroyed.
class GardeInstance {
 public:
  virtual ~GardeInstance() = default;
};

// Called on a thread of the guard's own each time a later launch asks this
// instance to come to the front.
using Activation = std::function<void()>;

// How long a later launch waits for the running instance to take its activation.
inline constexpr int kDelaiActivationMs = 3000;

// The guard when this process is the first with `nom`; nullptr when another
// process holds it and has taken the activation (this one then ends with 0).
// Fails with a French text when neither can be done.
std::expected<std::unique_ptr<GardeInstance>, std::string> prendre_instance_unique(std::string_view nom,
                                                                                   Activation activer);

// A short name that stands for a folder (a hash of its path), for system-wide
// names: one instance per data folder, so that tests with their own folders and
// users with their own profiles never meet.
std::string nom_instance(std::string_view prefixe, std::string_view dossier);

}  // namespace zephal::platform
