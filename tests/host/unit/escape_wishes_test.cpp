#include "core/notch/escape_wishes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace pagewell {
namespace {

class FakeEscapeKey : public EscapeHotKey {
 public:
  bool grab(std::string& error) override {
    ++grabs;
    if (fail) {
      error = "held by another client";
      return false;
    }
    return true;
  }
  bool release(std::string& error) override {
    ++releases;
    if (fail) {
      error = "not released";
      return false;
    }
    return true;
  }
  int grabs = 0;
  int releases = 0;
  bool fail = false;
};

TEST(EscapeWishes, EscapeIsGrabbedOnceWhileEitherSurfaceWantsIt) {
  FakeEscapeKey key;
  EscapeWishes wishes(key);
  wishes.set_escape_wanted(EscapeOwner::Tile, true);
  wishes.set_escape_wanted(EscapeOwner::Notch, true);
  EXPECT_EQ(key.grabs, 1);
  wishes.set_escape_wanted(EscapeOwner::Tile, false);
  EXPECT_TRUE(wishes.grabbed());
  wishes.set_escape_wanted(EscapeOwner::Notch, false);
  wishes.set_escape_wanted(EscapeOwner::Notch, false);
  EXPECT_EQ(key.releases, 1);
  EXPECT_FALSE(wishes.grabbed());
}

TEST(EscapeWishes, AFailedGrabOrReleaseIsRetriedOnTheNextCall) {
  FakeEscapeKey key;
  EscapeWishes wishes(key);
  key.fail = true;
  testing::internal::CaptureStderr();
  wishes.set_escape_wanted(EscapeOwner::Tile, true);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[pagewell] hot corner: Escape hotkey: held by another client\n");
  EXPECT_FALSE(wishes.grabbed());
  key.fail = false;
  wishes.set_escape_wanted(EscapeOwner::Notch, false);
  EXPECT_TRUE(wishes.grabbed()) << "the tile's wish was kept";

  key.fail = true;
  testing::internal::CaptureStderr();
  wishes.set_escape_wanted(EscapeOwner::Tile, false);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(wishes.grabbed());
  key.fail = false;
  wishes.set_escape_wanted(EscapeOwner::Tile, false);
  EXPECT_FALSE(wishes.grabbed()) << "Escape is given back once the release works";
  EXPECT_EQ(key.releases, 2);
}

// A grab that waits until the test lets it finish, as keybinder's waits for the main thread.
class HeldEscapeKey : public EscapeHotKey {
 public:
  bool grab(std::string&) override {
    std::unique_lock lock(mutex_);
    entered_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return let_go_; });
    return true;
  }
  bool release(std::string&) override { return true; }
  void wait_until_grabbing() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return entered_; });
  }
  void let_go() {
    std::lock_guard lock(mutex_);
    let_go_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false;
  bool let_go_ = false;
};

TEST(EscapeWishes, AskingWhetherEscapeIsHeldNeverWaitsForAGrabUnderWay) {
  HeldEscapeKey key;
  EscapeWishes wishes(key);
  std::thread corner([&] { wishes.set_escape_wanted(EscapeOwner::Notch, true); });
  key.wait_until_grabbing();
  // The grab waits for this thread; a question that waited for the grab would never be answered.
  auto held = std::async(std::launch::async, [&] { return wishes.grabbed(); });
  bool answered = held.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  key.let_go();
  corner.join();
  ASSERT_TRUE(answered) << "grabbed() waited for the grab under way";
  EXPECT_FALSE(held.get());
  EXPECT_TRUE(wishes.grabbed());
}

}  // namespace
}  // namespace pagewell
