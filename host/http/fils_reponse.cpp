#include "http/fils_reponse.h"

#include <system_error>

namespace zephal::http {

std::vector<std::thread> FilsReponse::retirer_finis() {
  std::vector<std::thread> finis;
  for (std::thread::id id : finis_) {
    if (auto trouve = threads_.find(id); trouve != threads_.end()) {
      finis.push_back(std::move(trouve->second));
      threads_.erase(trouve);
    }
  }
  finis_.clear();
  return finis;
}

FilsReponse::~FilsReponse() {
  std::unique_lock verrou(verrou_);
  fin_ = true;
  tache_prete_.notify_all();
  tous_finis_.wait(verrou, [&] { return fils_ == 0; });
  std::vector<std::thread> restants = retirer_finis();
  verrou.unlock();
  // Joined, not only counted: a thread still in the runtime's exit cleanup when
  // the process ends can deadlock that end (seen with Windows' pthreads).
  for (std::thread& fil : restants) fil.join();
}

bool FilsReponse::confier(std::function<void()> tache) {
  std::unique_lock verrou(verrou_);
  std::vector<std::thread> finis = retirer_finis();
  bool confiee = false;
  if (!fin_) {
    // Tasks waiting in the queue are each promised an idle thread already.
    if (inoccupes_ > taches_.size()) {
      taches_.push_back(std::move(tache));
      tache_prete_.notify_one();
      confiee = true;
    } else if (fils_ < fils_max_) {
      try {
        std::thread fil([this, premiere = std::move(tache)]() mutable {
          premiere();
          premiere = nullptr;  // what the task holds is released before the wait
          travailler();
        });
        threads_.emplace(fil.get_id(), std::move(fil));
        ++fils_;
        confiee = true;
      } catch (const std::system_error&) {
        // No thread: the caller closes the connection unanswered.
      }
    }
  }
  verrou.unlock();
  // They have left their loop: each join returns at once.
  for (std::thread& fil : finis) fil.join();
  return confiee;
}

std::size_t FilsReponse::fils() const {
  std::lock_guard verrou(verrou_);
  return fils_;
}

std::size_t FilsReponse::inoccupes() const {
  std::lock_guard verrou(verrou_);
  return inoccupes_;
}

void FilsReponse::travailler() {
  std::unique_lock verrou(verrou_);
  while (true) {
    ++inoccupes_;
    bool prete = tache_prete_.wait_for(verrou, kAttenteInoccupee, [&] { return fin_ || !taches_.empty(); });
    --inoccupes_;
    if (!prete || taches_.empty()) break;  // idle too long, or the end
    std::function<void()> tache = std::move(taches_.front());
    taches_.pop_front();
    verrou.unlock();
    tache();
    tache = nullptr;
    verrou.lock();
  }
  --fils_;
  finis_.push_back(std::this_thread::get_id());
  tous_finis_.notify_all();
}

}  // namespace zephal::http
