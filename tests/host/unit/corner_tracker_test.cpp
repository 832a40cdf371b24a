#include "core/notch/corner_tracker.h"

#include <gtest/gtest.h>

namespace pagewell {
namespace {

const Rect kLeft{0, 0, 1920, 1080};
const Rect kRight{1920, 0, 1280, 1080};

struct HitCase {
  const char* name;
  std::vector<Rect> displays;
  bool bottom_right;
  double px, py;
  std::optional<std::size_t> hit;
};

TEST(FindCornerDisplay, OnlyCornersOfTheWholeArrangementAreHot) {
  const std::vector<HitCase> cases = {
      {"bottom-left exact corner", {kLeft}, false, 0, 1080, 0},
      {"4 points in counts", {kLeft}, false, 4, 1076, 0},
      {"5 points in is outside", {kLeft}, false, 5, 1080, std::nullopt},
      {"bottom-right needs the right side", {kLeft}, true, 2, 1079, std::nullopt},
      {"bottom-right corner", {kLeft}, true, 1919, 1079, 0},
      {"side by side: middle corner is not hot", {kLeft, kRight}, true, 1919, 1079, std::nullopt},
      {"side by side: inner left corner of the second is not hot",
       {{0, 0, 1920, 1024}, {1920, 0, 1920, 1024}},
       false,
       1921,
       1023,
       std::nullopt},
      {"side by side: outer right corner is hot", {kLeft, kRight}, true, 3199, 1079, 1},
      {"a taller neighbour blocks only from the side",
       {kLeft, {1920, 0, 1280, 1200}},
       true,
       1919,
       1079,
       std::nullopt},
      {"a shorter neighbour leaves the corner free",
       {{0, 0, 1920, 1080}, {1920, 0, 1280, 720}},
       true,
       1919,
       1079,
       0},
      {"a display below blocks", {kLeft, {0, 1080, 1920, 1080}}, false, 0, 1079, std::nullopt},
      {"the lower display's corner is hot", {kLeft, {0, 1080, 1920, 1080}}, false, 0, 2159, 1},
      {"mirrors do not block each other", {kLeft, kLeft}, true, 1919, 1079, 0},
      {"no displays, no hit", {}, false, 0, 0, std::nullopt},
      {"pointer unavailable", {kLeft}, false, -1, -1, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(find_corner_display(c.displays, c.bottom_right, c.px, c.py), c.hit) << c.name;
  }
}

TEST(TileGeometry, TileSitsFlushAndThePlusSitsOnTheInnerSide) {
  EXPECT_EQ(tile_rect(kRight, true), (Rect{3020, 960, 180, 120}));
  EXPECT_EQ(tile_rect(kRight, false), (Rect{1920, 960, 180, 120}));
  EXPECT_EQ(plus_box(tile_rect(kLeft, false), false), (Rect{150, 968, 22, 22}));
  EXPECT_EQ(plus_box(tile_rect(kLeft, true), true), (Rect{1748, 968, 22, 22}));
}

// A scripted run: each sample is a time, a pointer, a button and the click and drag flags.
struct Sample {
  std::int64_t now;
  double px, py;
  bool button = false;
  bool clicked = false;
  bool drag = false;
  bool escape = false;
};

class CornerRun {
 public:
  explicit CornerRun(Sample first, std::vector<Rect> displays = {kLeft}, bool bottom_right = false)
      : displays_(std::move(displays)), tracker_(input(first), bottom_right) {}

  TileAction operator()(Sample s) {
    CornerStep step = tracker_.step(input(s));
    if (s.escape) {
      step = tracker_.apply_escape(step);
    }
    return step.action;
  }
  const CornerTracker& tracker() const { return tracker_; }

 private:
  CornerInput input(const Sample& s) const {
    return {s.now, &displays_, s.px, s.py, s.button, s.clicked, s.drag};
  }
  std::vector<Rect> displays_;
  CornerTracker tracker_;
};

constexpr Sample kAway{0, 900, 500};

TEST(CornerTracker, DwellIsMeasuredBetweenSamples) {
  CornerRun run(kAway);
  EXPECT_EQ(run({100, 1, 1079}), TileAction::None);
  EXPECT_EQ(run({249, 1, 1079}), TileAction::None) << "149 ms";
  EXPECT_EQ(run.tracker().interval_ms(), 20);
  EXPECT_EQ(run({250, 1, 1079}), TileAction::Show) << "150 ms";

  CornerRun left_early(kAway);
  left_early({0, 1, 1079});
  EXPECT_EQ(left_early({100, 900, 500}), TileAction::None);
  EXPECT_EQ(left_early({300, 1, 1079}), TileAction::None) << "the dwell starts again";
  EXPECT_TRUE(std::holds_alternative<CornerTracker::Pending>(left_early.tracker().phase()));
}

TEST(CornerTracker, StartingInTheCornerOrArrivingWithAButtonHeldArmsUntilThePointerLeaves) {
  CornerRun parked({0, 1, 1079});
  EXPECT_EQ(parked({500, 1, 1079}), TileAction::None);
  EXPECT_EQ(parked.tracker().interval_ms(), 60);

  CornerRun run(kAway);
  run({0, 1, 1079, true});
  EXPECT_EQ(run({200, 1, 1079}), TileAction::None) << "released, still in the corner";
  EXPECT_EQ(run({400, 1, 1079}), TileAction::None);
  run({500, 900, 500});
  run({600, 1, 1079});
  EXPECT_EQ(run({750, 1, 1079}), TileAction::Show);
}

TEST(CornerTracker, ADragOpensAtOnceInDropModeAndItsEndAsksForTheDelayedFade) {
  CornerRun run(kAway);
  EXPECT_EQ(run({0, 1, 1079, true, false, true}), TileAction::ShowDrop);
  EXPECT_EQ(run({20, 100, 1000, true, false, true}), TileAction::None) << "follows the drag";
  EXPECT_EQ(run({40, 2, 1078, false}), TileAction::DropEnd);
  EXPECT_TRUE(std::holds_alternative<CornerTracker::Armed>(run.tracker().phase()));

  CornerRun held(kAway);
  held({0, 1, 1079, true});
  EXPECT_EQ(held({20, 1, 1079, true, false, true}), TileAction::ShowDrop) << "armed, not dismissed";

  CornerRun pending(kAway);
  pending({0, 1, 1079});
  EXPECT_EQ(pending({20, 1, 1079, true, false, true}), TileAction::ShowDrop);

  CornerRun onto_shown(kAway);
  onto_shown({0, 1, 1079});
  onto_shown({150, 1, 1079});
  EXPECT_EQ(onto_shown({170, 50, 1000, true, false, true}), TileAction::ShowDrop);
}

TEST(CornerTracker, TheTileStaysThroughAGraceOf299MsAndHidesAt300) {
  CornerRun run(kAway);
  run({0, 1, 1079});
  run({150, 1, 1079});
  EXPECT_EQ(run({200, 400, 500}), TileAction::None);
  EXPECT_EQ(run({499, 400, 500}), TileAction::None);
  EXPECT_EQ(run({510, 90, 1000}), TileAction::None) << "back inside";
  EXPECT_TRUE(std::holds_alternative<CornerTracker::Shown>(run.tracker().phase()));
  run({600, 400, 500});
  EXPECT_EQ(run({900, 400, 500}), TileAction::Hide);
  EXPECT_EQ(run.tracker().interval_ms(), 60);
}

TEST(CornerTracker, ClicksOnThePlusTheTileAndOutside) {
  struct Case {
    double px, py;
    TileAction action;
  };
  const std::vector<Case> cases = {
      {160, 970, TileAction::OpenFresh},
      {60, 1040, TileAction::Open},
      {1000, 300, TileAction::Hide},
  };
  for (const auto& c : cases) {
    CornerRun run(kAway);
    run({0, 1, 1079});
    run({150, 1, 1079});
    EXPECT_EQ(run({170, c.px, c.py, false, true}), c.action);
    if (c.action != TileAction::Hide) {
      EXPECT_EQ(run({400, 1, 1079}), TileAction::None) << "returns only after leaving";
    }
  }
}

TEST(CornerTracker, EscapeDismissesUntilThePointerLeavesEvenForADrag) {
  CornerRun shown(kAway);
  shown({0, 1, 1079});
  shown({150, 1, 1079});
  EXPECT_EQ(shown({170, 1, 1079, false, false, false, true}), TileAction::Hide);
  EXPECT_EQ(shown({190, 1, 1079, true, false, true}), TileAction::None);
  EXPECT_EQ(shown({400, 1, 1079}), TileAction::None);

  CornerRun pending(kAway);
  pending({0, 1, 1079, false, false, false, true});
  EXPECT_EQ(pending({300, 1, 1079}), TileAction::None);
  pending({320, 900, 500});
  pending({340, 1, 1079});
  EXPECT_EQ(pending({490, 1, 1079}), TileAction::Show);

  CornerRun idle(kAway);
  idle({0, 900, 500, false, false, false, true});
  idle({10, 1, 1079});
  EXPECT_EQ(idle({160, 1, 1079}), TileAction::Show) << "an Escape in Idle is dropped";
}

TEST(CornerTracker, MovingToAnotherDisplaysCornerRestartsTheDwell) {
  const std::vector<Rect> apart = {{0, 0, 1000, 800}, {3000, 0, 1000, 800}};
  CornerRun run(kAway, apart);
  run({0, 1, 799});
  EXPECT_EQ(run({100, 3001, 799}), TileAction::None);
  EXPECT_EQ(run({200, 3001, 799}), TileAction::None) << "100 ms on the new display";
  EXPECT_EQ(run({250, 3001, 799}), TileAction::Show);
}

}  // namespace
}  // namespace pagewell
