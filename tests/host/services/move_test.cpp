/*
 * Checks the offer to move an app bundle from a temporary place into an Applications folder. The
 * first tests cover the bare rules: when the offer applies and what each answer means. The flow
 * tests run offer_move_to_applications against a MovePlatform built from lambdas, with real files
 * below a temporary folder. A test sets the answer or a failure flag, makes the call, and then
 * reads the fixture's records and the disk. The last test uses copy_bundle directly.
 */
#include <gtest/gtest.h>

#include "services/linux/move_platform.h"
#include "services/move/move_to_applications.h"
#include "support/update_fixtures.h"

namespace pagewell::services {
namespace {

namespace fs = std::filesystem;

// Downloads is matched by whole path components: Downloads2 shares the text prefix but gets no
// offer, and neither does the Downloads folder itself. A translocated bundle or one on a mounted
// image is offered although it lies outside Downloads. Without a bundle path there is no offer,
// even with both of those set.
TEST(MoveRules, offers_only_for_a_bundle_in_a_temporary_place) {
  struct Row {
    const char* case_name;
    BundleSituation situation;
    bool offered;
  };
  const fs::path home = "/home/ann";
  for (const Row& row : std::vector<Row>{
           {"in Downloads",
            {"/home/ann/Downloads/Pagewell.app",
             "/home/ann/Downloads/Pagewell.app",
             false,
             home,
             {}},
            true},
           {"deep in Downloads", {"/home/ann/Downloads/x/Pagewell.app", {}, false, home, {}}, true},
           {"Downloads2 is another folder",
            {"/home/ann/Downloads2/Pagewell.app", {}, false, home, {}},
            false},
           {"Downloads itself", {"/home/ann/Downloads", {}, false, home, {}}, false},
           {"no HOME", {"/home/ann/Downloads/Pagewell.app", {}, false, {}, {}}, false},
           {"Applications", {"/home/ann/Applications/Pagewell.app", {}, false, home, {}}, false},
           {"translocated", {"/tmp/x/Pagewell.app", {}, true, home, {}}, true},
           {"disk image",
            {"/Volumes/Pagewell/Pagewell.app", {}, false, home, "/Volumes/Pagewell"},
            true},
           {"outside a bundle", {{}, {}, true, home, "/Volumes/Pagewell"}, false},
       }) {
    EXPECT_EQ(runs_from_temporary_place(row.situation), row.offered) << row.case_name;
  }
}

// The first argument is the move button, the second the box. The box counts only when the move is
// declined, so (true, true) is still Move while (false, true) is NeverAsk.
TEST(MoveRules, the_move_button_moves_whatever_the_box_says) {
  EXPECT_EQ(move_choice(true, false), MoveChoice::Move);
  EXPECT_EQ(move_choice(true, true), MoveChoice::Move);
  EXPECT_EQ(move_choice(false, true), MoveChoice::NeverAsk);
  EXPECT_EQ(move_choice(false, false), MoveChoice::Skip);
}

// A home folder with the bundle in Downloads, and every dialog and process step recorded.
class MoveFlowTest : public ::testing::Test {
 protected:
  // Also called by the failure table before each row, so it puts back whatever a row may have
  // changed: the failure flags, the hooks and the paths. It does not empty the records, such as
  // `alerts_` and `exits_`, nor reset `answer_` and `asked_`.
  void SetUp() override {
    trash_error_.reset();
    copy_fails_ = spawn_fails_ = false;
    home_ = folder_.path() / "home";
    bundle_ = home_ / "Downloads" / "Pagewell.app";
    // Written on every call, so that a row finds the bundle in place even if an earlier one
    // trashed it.
    testing::write_file(bundle_ / "Contents/MacOS/pagewell", "#!/bin/sh\n", 0755);
    // Only the path is set here. The folder does not exist unless a test creates it, so by default
    // the move goes to Applications in the home folder.
    shared_ = folder_.path() / "Applications";
    platform_.app_bundle_path = [this] { return std::optional{bundle_}; };
    platform_.resolve_bundle_path = [this] { return std::optional{bundle_}; };
    platform_.translocated_original_path = [](const fs::path&) {
      return std::optional<fs::path>{};
    };
    platform_.find_disk_image_mount = [](const fs::path&) { return std::optional<fs::path>{}; };
    platform_.home = home_;
    platform_.config_folder = home_ / ".config/pagewell";
    platform_.shared_applications = shared_;
    // A fixed pid makes the name of the write test file predictable: it ends in 4242.
    platform_.pid = 4242;
    platform_.on_main_thread = [] { return true; };
    platform_.ask = [this] {
      ++asked_;
      return answer_;
    };
    platform_.show_alert = [this](const std::string& text) { alerts_.push_back(text); };
    // Returns the error text, or nullopt on success. The path is recorded before the failure
    // check, so refused attempts are seen too. On success the item is really deleted, because the
    // tests look at the disk afterwards.
    platform_.trash_item = [this](const fs::path& path) -> std::optional<std::string> {
      trashed_.push_back(path);
      if (trash_error_)
        return trash_error_;
      fs::remove_all(path);
      return std::nullopt;
    };
    // On success this does a real copy: the unqualified name inside the lambda is the free
    // function, as the fixture has no member called copy_bundle.
    platform_.copy_bundle = [this](const fs::path& from, const fs::path& to) -> Result<Done> {
      if (copy_fails_)
        return Error{"No space left on device"};
      return copy_bundle(from, to);
    };
    platform_.clear_quarantine = [](const fs::path&) {};
    // The bundle is recorded even when the start then fails; the second path is ignored.
    platform_.spawn_relaunch_script = [this](const fs::path& bundle,
                                             const std::optional<fs::path>&) -> Result<Done> {
      relaunched_.push_back(bundle);
      if (spawn_fails_)
        return Error{"Resource temporarily unavailable"};
      return Done{};
    };
    // Unlike a real exit this returns, so the flow goes on to its result and a test can check both
    // the exit code and the outcome.
    platform_.exit = [this](int code) { exits_.push_back(code); };
  }

  testing::TemporaryFolder folder_;
  fs::path home_, bundle_, shared_;
  MovePlatform platform_;
  // What the dialog hook answers. It is read at the time of the call, so a test can change it
  // between two offers.
  MoveChoice answer_ = MoveChoice::Move;
  int asked_ = 0;
  std::vector<std::string> alerts_;
  // Both lists keep the order of the calls, and the tests compare that order.
  std::vector<fs::path> trashed_, relaunched_;
  std::vector<int> exits_;
  // While set, the trash hook refuses with this text and leaves the item where it is.
  std::optional<std::string> trash_error_;
  bool copy_fails_ = false, spawn_fails_ = false;
};

TEST_F(MoveFlowTest, moves_into_a_writable_shared_folder_trashes_the_download_and_relaunches) {
  fs::create_directories(shared_);
  EXPECT_EQ(offer_move_to_applications(platform_), MoveOutcome::Relaunching);
  EXPECT_TRUE(fs::exists(shared_ / "Pagewell.app/Contents/MacOS/pagewell"));
  // The file that probes whether the shared folder is writable must not stay behind.
  EXPECT_FALSE(fs::exists(shared_ / ".pagewell-write-test-4242"));
  EXPECT_EQ(trashed_, std::vector<fs::path>{bundle_});
  EXPECT_EQ(relaunched_, std::vector<fs::path>{shared_ / "Pagewell.app"});
  EXPECT_EQ(exits_, std::vector<int>{0});
  EXPECT_TRUE(alerts_.empty());
}

TEST_F(MoveFlowTest, without_a_shared_folder_the_copy_goes_to_the_users_applications_folder) {
  EXPECT_EQ(offer_move_to_applications(platform_), MoveOutcome::Relaunching);
  EXPECT_TRUE(fs::exists(home_ / "Applications/Pagewell.app/Contents/MacOS/pagewell"));
  EXPECT_EQ(relaunched_, std::vector<fs::path>{home_ / "Applications/Pagewell.app"});
}

TEST_F(MoveFlowTest, an_older_copy_at_the_destination_is_trashed_first) {
  // The new bundle has no such file, so its absence afterwards shows that the old folder was
  // replaced and not merged into.
  testing::write_file(home_ / "Applications/Pagewell.app/old", "x");
  EXPECT_EQ(offer_move_to_applications(platform_), MoveOutcome::Relaunching);
  // The order is part of the check: the older copy goes to the trash first, the download after it.
  EXPECT_EQ(trashed_, (std::vector<fs::path>{home_ / "Applications/Pagewell.app", bundle_}));
  EXPECT_FALSE(fs::exists(home_ / "Applications/Pagewell.app/old"));
}

// Each row breaks one step and names the single alert and the outcome that must follow. All rows
// share one fixture, so the loop has to undo what the row before it left.
TEST_F(MoveFlowTest, failures_show_their_alert_and_keep_the_running_copy) {
  struct Row {
    const char* case_name;
    // Runs after SetUp, which would otherwise overwrite the change.
    std::function<void()> arrange;
    std::string alert;
    MoveOutcome outcome;
  };
  fs::path destination = home_ / "Applications/Pagewell.app";
  for (const Row& row : std::vector<Row>{
           {"trash refuses",
            [&] {
              testing::write_file(destination / "old", "x");
              trash_error_ = "Operation not permitted";
            },
            "Pagewell could not be moved: cannot replace " + destination.string() +
                ": Operation not permitted",
            MoveOutcome::Failed},
           {"copy fails", [&] { copy_fails_ = true; },
            "Pagewell could not be moved: copy to " + (home_ / "Applications").string() + " failed",
            MoveOutcome::Failed},
           {"no home", [&] { platform_.home.reset(); },
            "Pagewell could not be moved: no home folder", MoveOutcome::Failed},
           {"relaunch does not start", [&] { spawn_fails_ = true; },
            "Pagewell is in the Applications folder now. Open it from there.",
            MoveOutcome::MovedNotRelaunched},
       }) {
    SetUp();
    // The first row leaves a folder here because the trash refused it. Were it still there, the
    // next row would go through the trash step as well instead of failing only in the copy.
    fs::remove_all(destination);
    row.arrange();
    // Without HOME the bundle is not seen in Downloads; treat it as translocated instead.
    if (!platform_.home) {
      // Handing back the same path marks the bundle as translocated while it stays where it is, so
      // the flow gets as far as the missing home folder.
      platform_.translocated_original_path = [](const fs::path& p) { return std::optional{p}; };
    }
    // SetUp keeps old alerts, and the check below expects exactly the one from this row.
    alerts_.clear();
    EXPECT_EQ(offer_move_to_applications(platform_), row.outcome) << row.case_name;
    EXPECT_EQ(alerts_, std::vector<std::string>{row.alert}) << row.case_name;
    // The list is not cleared between rows, so no row may exit, not even the one whose move
    // succeeded but whose relaunch did not start.
    EXPECT_TRUE(exits_.empty()) << row.case_name;
    // The running copy may be gone only when the new one is already in place.
    EXPECT_TRUE(fs::exists(bundle_) || row.outcome == MoveOutcome::MovedNotRelaunched)
        << row.case_name;
  }
}

// Three calls share one config folder. Skip writes no marker, so the second call asks again;
// NeverAsk writes it, so the third does not. That is why `asked_` ends at 2.
TEST_F(MoveFlowTest, declining_for_good_writes_the_marker_and_the_next_start_asks_nothing) {
  answer_ = MoveChoice::Skip;
  EXPECT_EQ(offer_move_to_applications(platform_), MoveOutcome::Skipped);
  EXPECT_FALSE(fs::exists(*platform_.config_folder / "no-move-to-applications"));

  answer_ = MoveChoice::NeverAsk;
  EXPECT_EQ(offer_move_to_applications(platform_), MoveOutcome::NeverAskAgain);
  EXPECT_TRUE(fs::is_regular_file(*platform_.config_folder / "no-move-to-applications"));
  EXPECT_EQ(testing::read_file(*platform_.config_folder / "no-move-to-applications"), "");

  EXPECT_EQ(offer_move_to_applications(platform_), MoveOutcome::NotOffered);
  EXPECT_EQ(asked_, 2);
  EXPECT_TRUE(trashed_.empty() && relaunched_.empty());
}

TEST_F(MoveFlowTest, no_offer_off_the_main_thread_or_outside_a_bundle) {
  platform_.on_main_thread = [] { return false; };
  EXPECT_EQ(offer_move_to_applications(platform_), MoveOutcome::NotOffered);
  // Back on the main thread, so that the missing bundle is the only reason left for the second
  // refusal.
  platform_.on_main_thread = [] { return true; };
  platform_.app_bundle_path = [] { return std::optional<fs::path>{}; };
  EXPECT_EQ(offer_move_to_applications(platform_), MoveOutcome::NotOffered);
  EXPECT_EQ(asked_, 0);
}

TEST(CopyBundle, keeps_links_as_links_and_leaves_nothing_when_it_fails) {
  testing::TemporaryFolder folder;
  fs::path from = folder.path() / "Pagewell.app";
  testing::write_file(from / "Contents/MacOS/pagewell", "#!/bin/sh\n", 0755);
  // The target is relative to the folder of the link, so it leads to Contents/MacOS/pagewell, and
  // in the copy to the copied file.
  fs::create_symlink("MacOS/pagewell", from / "Contents/current");
  ASSERT_TRUE(copy_bundle(from, folder.path() / "copy.app").ok());
  // is_symlink looks at the link itself; a copy that had followed it would leave a regular file
  // and fail here.
  EXPECT_TRUE(fs::is_symlink(folder.path() / "copy.app/Contents/current"));

  // The source does not exist, so the copy must fail without leaving a destination folder.
  auto failed = copy_bundle(folder.path() / "missing.app", folder.path() / "copy2.app");
  EXPECT_FALSE(failed.ok());
  EXPECT_FALSE(fs::exists(folder.path() / "copy2.app"));
}

}  // namespace
}  // namespace pagewell::services
