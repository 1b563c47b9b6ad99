#include "lan/fils_reponse.h"

#include <system_error>
#include <thread>

namespace zephal::lan {

FilsReponse::~FilsReponse() {
  std::unique_lock verrou(verrou_);
  fin_ = true;
  tache_prete_.notify_all();
  tous_finis_.wait(verrou, [&] { return fils_ == 0; });
}

bool FilsReponse::confier(std::function<void()> tache) {
  std::lock_guard verrou(verrou_);
  if (fin_) return false;
  // Tasks waiting in the queue are each promised an idle thread already.
  if (inoccupes_ > taches_.size()) {
    taches_.push_back(std::move(tache));
    tache_prete_.notify_one();
    return true;
  }
  if (fils_ >= fils_max_) return false;
  try {
    // Detached: the destructor waits on the count instead, so that a thread
    // ending while idle needs no one to join it.
    std::thread([this, premiere = std::move(tache)]() mutable {
      premiere();
      premiere = nullptr;  // what the task holds is released before the wait
      travailler();
    }).detach();
  } catch (const std::system_error&) {
    return false;
  }
  ++fils_;
  return true;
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
  // Notified under the lock: the destructor cannot return (and free the
  // condition variable) before this thread has let go of the lock.
  tous_finis_.notify_all();
}

}  // namespace zephal::lan
