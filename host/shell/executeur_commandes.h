#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace zephal::shell {

// The shell's command thread: host commands run here one at a time, in the
// order the page sent them, so that a file write or a LAN command never blocks
// the window's event loop.
class ExecuteurCommandes {
 public:
  ExecuteurCommandes();
  ~ExecuteurCommandes();  // finishes the running task, drops those not started
  ExecuteurCommandes(const ExecuteurCommandes&) = delete;
  ExecuteurCommandes& operator=(const ExecuteurCommandes&) = delete;

  void soumettre(std::function<void()> tache);

 private:
  void boucle();

  std::mutex verrou_;
  std::condition_variable signal_;
  std::deque<std::function<void()>> taches_;
  bool arret_ = false;
  std::thread fil_;
};

}  // namespace zephal::shell
