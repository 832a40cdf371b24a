#include "core/drops/drop_feedback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_scheduler.h"

namespace pagewell {
namespace {

using namespace std::chrono_literals;

class RecordingSurfaces : public DropSurfaces {
 public:
  bool tile_exists() override { return tile; }
  bool tile_visible() override { return tile_shown; }
  void set_tile_label(std::string_view text) override { log("tile label " + std::string(text)); }
  void set_tile_highlight(bool on) override { log(on ? "tile lit" : "tile unlit"); }
  void fade_tile() override { log("tile fade"); }
  bool notch_visible() override { return notch_shown; }
  void emit_notch_drop(std::string_view state, bool highlight) override {
    log("notch " + std::string(state) + (highlight ? " lit" : ""));
  }
  void end_notch_drop(std::uint64_t) override { log("notch end"); }
  void set_menu_highlight(bool on) override { log(on ? "menu lit" : "menu unlit"); }
  void set_menu_disabled(bool on) override { log(on ? "menu dim" : "menu undim"); }
  void set_menu_symbol(std::string_view symbol, std::string_view) override {
    log("menu " + std::string(symbol));
  }
  void restore_menu_icon() override { log("menu icon"); }

  std::vector<std::string> take() { return std::exchange(calls, {}); }

  bool tile = true;
  bool tile_shown = true;
  bool notch_shown = true;

 private:
  void log(std::string call) { calls.push_back(std::move(call)); }
  std::vector<std::string> calls;
};

class DropFeedbackTest : public ::testing::Test {
 protected:
  void drop_on(DropSource source) {
    flags.last_drop_source = source;
    feedback.begin_drop_feedback(source);
  }
  using Calls = std::vector<std::string>;

  SurfaceFlags flags;
  RecordingSurfaces surfaces;
  FakeScheduler scheduler;
  DropFeedback feedback{flags, surfaces, scheduler};
};

TEST_F(DropFeedbackTest, AStaleSavingTimerDoesNothingAfterASecondDrop) {
  drop_on(DropSource::MenuBar);
  scheduler.advance(10s);
  drop_on(DropSource::MenuBar);
  surfaces.take();
  scheduler.advance(10s);
  EXPECT_EQ(surfaces.take(), Calls{}) << "the first drop's 20 s timer is void";
  scheduler.advance(10s);
  EXPECT_EQ(surfaces.take(), (Calls{"menu undim", "menu icon"}));
}

TEST_F(DropFeedbackTest, ANewDropWithinTheOutcomeTimeKeepsTheSavingLook) {
  drop_on(DropSource::Notch);
  feedback.show_drop_status(kSavedText);
  scheduler.advance(500ms);
  drop_on(DropSource::Notch);
  EXPECT_EQ(surfaces.take(), (Calls{"notch saving", "notch saved", "notch saving"}));
  EXPECT_TRUE(flags.notch_drop_saving);
  scheduler.advance(1s);
  EXPECT_EQ(surfaces.take(), Calls{});
  scheduler.advance(20s);
  EXPECT_EQ(surfaces.take(), Calls{"notch end"});
}

TEST_F(DropFeedbackTest, OutcomesGoToTheSurfaceOfTheMostRecentDrop) {
  drop_on(DropSource::Tile);
  drop_on(DropSource::Notch);
  surfaces.take();
  feedback.show_drop_status(kSavedText);
  feedback.show_drop_status(kNothingText);
  EXPECT_EQ(surfaces.take(), (Calls{"notch saved", "notch empty"}));
  EXPECT_TRUE(flags.tile_drop_saving) << "the tile keeps its saving look";
  scheduler.advance(20s);
  EXPECT_EQ(surfaces.take(), (Calls{"notch end", "tile fade"}));
}

TEST_F(DropFeedbackTest, AnUnknownOutcomeIsAFailure) {
  drop_on(DropSource::Notch);
  feedback.show_drop_status("Something else");
  drop_on(DropSource::MenuBar);
  feedback.show_drop_status("Something else");
  Calls calls = surfaces.take();
  EXPECT_EQ(calls[1], "notch failed");
  EXPECT_EQ(calls.back(), "menu xmark");
}

TEST_F(DropFeedbackTest, AnOutcomeForAHiddenSurfaceShowsNothingButEndsTheSaving) {
  drop_on(DropSource::Tile);
  drop_on(DropSource::Tile);
  surfaces.tile_shown = false;
  surfaces.take();
  feedback.show_drop_status(kSavedText);
  EXPECT_FALSE(flags.tile_drop_saving);
  EXPECT_EQ(surfaces.take(), Calls{});
  flags.last_drop_source = DropSource::Notch;
  surfaces.notch_shown = false;
  feedback.show_drop_status(kSavedText);
  EXPECT_EQ(surfaces.take(), Calls{});
  scheduler.advance(60s);
  EXPECT_EQ(surfaces.take(), Calls{}) << "every timer was overtaken by the outcome";
}

TEST_F(DropFeedbackTest, HoverOnThePanelIsSilentWhileADropIsSaved) {
  feedback.drop_view_hover(DropSource::Notch, true);
  drop_on(DropSource::Notch);
  feedback.drop_view_hover(DropSource::Notch, false);
  EXPECT_EQ(surfaces.take(), (Calls{"notch over lit", "notch saving"}));
}

TEST(TileLabel, CentresAndRoundsTheFittedWidth) {
  struct Case {
    double fitted;
    double x;
    double w;
  };
  for (const Case& row : std::vector<Case>{
           {100, 40, 100}, {100.2, 40, 101}, {99, 41, 99}, {200, 8, 164}, {101, 40, 101}}) {
    TileLabelFrame frame = layout_tile_label(row.fitted);
    EXPECT_EQ(frame.w, row.w) << row.fitted;
    EXPECT_EQ(frame.x, row.x) << row.fitted;
    EXPECT_EQ(frame.y, 22);
  }
}

}  // namespace
}  // namespace pagewell
