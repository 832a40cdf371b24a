#include "core/notch/escape_wishes.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace pagewell
