// The kept answering threads: reuse, no waiting behind a busy thread, the cap,
// and an end that waits for the answers running.
#include "http/fils_reponse.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace zephal::http {
namespace {

using namespace std::chrono_literals;

// Polls a condition for a few seconds: thread hand-overs take microseconds, but
// a loaded machine or Wine may be slow to schedule them.
template <typename Condition>
bool finit_par(Condition condition) {
  for (int i = 0; i < 5000 && !condition(); ++i) std::this_thread::sleep_for(1ms);
  return condition();
}

TEST(FilsReponse, UnFilInoccupeReprendLaTacheSuivante) {
  FilsReponse fils(8);
  std::vector<std::thread::id> executants;
  for (int i = 0; i < 3; ++i) {
    std::promise<std::thread::id> executant;
    ASSERT_TRUE(fils.confier([&] { executant.set_value(std::this_thread::get_id()); }));
    executants.push_back(executant.get_future().get());
    ASSERT_TRUE(finit_par([&] { return fils.inoccupes() == 1; }));
  }
  EXPECT_EQ(executants[0], executants[1]);
  EXPECT_EQ(executants[1], executants[2]);
  EXPECT_EQ(fils.fils(), 1u);
}

TEST(FilsReponse, UneTacheBloqueeNeRetardePasLesAutresEtLePlafondRefuse) {
  FilsReponse fils(2);
  std::promise<void> liberer;
  std::shared_future<void> liberation = liberer.get_future().share();
  ASSERT_TRUE(fils.confier([liberation] { liberation.wait(); }));

  std::promise<void> faite;
  ASSERT_TRUE(fils.confier([&] { faite.set_value(); }));
  EXPECT_EQ(faite.get_future().wait_for(5s), std::future_status::ready);  // beside the blocked one

  ASSERT_TRUE(finit_par([&] { return fils.inoccupes() == 1; }));
  ASSERT_TRUE(fils.confier([liberation] { liberation.wait(); }));  // the idle thread takes it
  EXPECT_FALSE(fils.confier([] {}));                               // both busy, cap of 2 reached
  liberer.set_value();
}

TEST(FilsReponse, LaFinAttendLesTachesEnCours) {
  std::atomic<bool> terminee = false;
  {
    FilsReponse fils(4);
    ASSERT_TRUE(fils.confier([&] {
      std::this_thread::sleep_for(50ms);
      terminee = true;
    }));
  }
  EXPECT_TRUE(terminee);
}

}  // namespace
}  // namespace zephal::http
