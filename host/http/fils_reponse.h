#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// The threads that answer complete requests, kept for the next ones: starting a
// thread per request bounded the server's rate on Linux, and under Windows a
// thread start can take tens of milliseconds.
//
// A task never waits for a busy thread: when none is idle a new one starts (up
// to the cap), so one slow client cannot hold up the others' answers. A thread
// idle for kAttenteInoccupee ends (joined at the next task or at the end), so a
// quiet server keeps no threads.
namespace zephal::http {

using namespace std::chrono_literals;

inline constexpr auto kAttenteInoccupee = 30s;

class FilsReponse {
 public:
  explicit FilsReponse(std::size_t fils_max) : fils_max_(fils_max) {}
  // Waits for every thread and joins it: the tasks running finish first.
  ~FilsReponse();

  // Runs `tache` on an idle thread or a new one; false (the task not run) when
  // the cap is reached or the system gives no thread.
  bool confier(std::function<void()> tache);

  std::size_t fils() const;
  std::size_t inoccupes() const;

  FilsReponse(const FilsReponse&) = delete;
  FilsReponse& operator=(const FilsReponse&) = delete;

 private:
  void travailler();
  // Takes the threads that have left travailler(), to be joined without the lock.
  std::vector<std::thread> retirer_finis();

  const std::size_t fils_max_;
  mutable std::mutex verrou_;
  std::condition_variable tache_prete_;
  std::condition_variable tous_finis_;
  std::deque<std::function<void()>> taches_;
  std::size_t fils_ = 0;       // threads alive
  std::size_t inoccupes_ = 0;  // of which waiting for a task
  bool fin_ = false;
  std::map<std::thread::id, std::thread> threads_;  // started and not yet joined
  std::vector<std::thread::id> finis_;              // of which out of travailler()
};

}  // namespace zephal::http
