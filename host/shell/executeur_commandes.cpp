/*
 * Runs submitted tasks one at a time on a single worker thread, in FIFO order. soumettre appends
 * under the mutex and wakes the worker, which pops a task and runs it outside the lock.
 */
#include "shell/executeur_commandes.h"

namespace zephal::shell {

// fil_ is declared last, so the queue, mutex and flag exist before boucle starts.
ExecuteurCommandes::ExecuteurCommandes() : fil_([this] { boucle(); }) {}

ExecuteurCommandes::~ExecuteurCommandes() {
  {
    std::lock_guard verrou(verrou_);
    arret_ = true;
    taches_.clear();
  }
  signal_.notify_one();
  fil_.join();
}

void ExecuteurCommandes::soumettre(std::function<void()> tache) {
  {
    std::lock_guard verrou(verrou_);
    if (arret_) return;
    taches_.push_back(std::move(tache));
  }
  signal_.notify_one();
}

void ExecuteurCommandes::boucle() {
  for (;;) {
    std::function<void()> tache;
    {
      std::unique_lock verrou(verrou_);
      signal_.wait(verrou, [this] { return arret_ || !taches_.empty(); });
      // Checked before the queue, so queued tasks never run once stopping.
      if (arret_) return;
      tache = std::move(taches_.front());
      taches_.pop_front();
    }
    tache();
  }
}

}  // namespace zephal::shell
