#include <gtest/gtest.h>
#include <sys/stat.h>

#include "services/update/archive_entry_rules.h"
#include "services/update/bundle_installer.h"
#include "services/update/update_commands.h"
#include "support/update_fixtures.h"

namespace pagewell::services {
namespace {

namespace fs = std::filesystem;
using testing::ArchiveMember;
using Kind = testing::ArchiveMember::Kind;

class BundleInstallerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bundle_ = folder_.path() / "Pagewell.app";
    testing::write_file(bundle_ / "Contents/MacOS/pagewell", "#!/bin/sh\n", 0755);
    testing::write_file(bundle_ / "Contents/version.txt", "old");
  }

  testing::TemporaryFolder folder_;
  fs::path bundle_;
};

TEST_F(BundleInstallerTest, swaps_the_new_bundle_in_and_leaves_nothing_beside_it) {
  auto installed = install_bundle_archive(testing::make_bundle_archive("Pagewell.app", "exit 0\n"),
                                          bundle_, "pagewell");
  ASSERT_TRUE(installed.ok()) << installed.error();
  EXPECT_EQ(testing::read_file(bundle_ / "Contents/version.txt"), "new");
  struct stat info {};
  ASSERT_EQ(stat((bundle_ / "Contents/MacOS/pagewell").c_str(), &info), 0);
  EXPECT_TRUE(info.st_mode & S_IXUSR);
  EXPECT_EQ(testing::list_tree(folder_.path()),
            (std::vector<std::string>{
                "Pagewell.app", "Pagewell.app/Contents", "Pagewell.app/Contents/MacOS",
                "Pagewell.app/Contents/MacOS/pagewell", "Pagewell.app/Contents/version.txt"}));
}

TEST_F(BundleInstallerTest, a_bad_archive_changes_nothing_on_disk) {
  const std::string app = "Pagewell.app/";
  auto with = [&](std::vector<ArchiveMember> extra) {
    std::vector<ArchiveMember> members = {
        {app, Kind::Folder, "", 0755},
        {app + "Contents/MacOS/pagewell", Kind::File, "#!/bin/sh\n", 0755}};
    members.insert(members.end(), extra.begin(), extra.end());
    return testing::make_tar_gz(members);
  };
  struct Row {
    std::string case_name;
    std::string archive;
    std::string error_part;
  };
  for (const Row& row : std::vector<Row>{
           {"dot-dot path", with({{app + "../../escaped", Kind::File, "x"}}), "outside its folder"},
           {"absolute path", with({{"/tmp/pagewell-escaped", Kind::File, "x"}}),
            "outside its folder"},
           {"link to an absolute place", with({{app + "Contents/etc", Kind::Symlink, "/etc"}}),
            "link that points outside"},
           {"link climbing out", with({{app + "Contents/up", Kind::Symlink, "../../.."}}),
            "link that points outside"},
           {"hard link outside", with({{app + "Contents/passwd", Kind::Hardlink, "../etc/passwd"}}),
            "link that points outside"},
           {"special file", with({{app + "Contents/pipe", Kind::Fifo, ""}}), "special file"},
           {"two top-level folders", with({{"Other.app/x", Kind::File, "x"}}), "exactly one"},
           {"no executable", testing::make_tar_gz({{app + "Contents/x", Kind::File, "x"}}),
            "Contents/MacOS/pagewell"},
           {"not an archive", "plain text, not gzip", "cannot be read"},
       }) {
    auto before = testing::list_tree(folder_.path());
    auto installed = install_bundle_archive(row.archive, bundle_, "pagewell");
    ASSERT_FALSE(installed.ok()) << row.case_name;
    EXPECT_NE(installed.error().find(row.error_part), std::string::npos)
        << row.case_name << ": " << installed.error();
    EXPECT_EQ(testing::list_tree(folder_.path()), before) << row.case_name;
    EXPECT_EQ(testing::read_file(bundle_ / "Contents/version.txt"), "old") << row.case_name;
  }
  EXPECT_FALSE(fs::exists("/tmp/pagewell-escaped"));
}

TEST_F(BundleInstallerTest, a_folder_it_cannot_write_to_is_an_error) {
  if (geteuid() == 0)
    GTEST_SKIP() << "root writes anywhere";
  chmod(folder_.path().c_str(), 0555);
  auto installed =
      install_bundle_archive(testing::make_bundle_archive("Pagewell.app", ""), bundle_, "pagewell");
  chmod(folder_.path().c_str(), 0755);
  ASSERT_FALSE(installed.ok());
  EXPECT_NE(installed.error().find("cannot write beside"), std::string::npos);
}

TEST(ArchiveEntryRules, contained_paths_and_link_targets) {
  for (const char* path : {"a", "a/b", "a/./b", "a/", "./a"}) {
    EXPECT_TRUE(is_contained_entry_path(path)) << path;
  }
  for (const char* path : {"", "/", "/a", "..", "a/..", "a/../b", ".", "./"}) {
    EXPECT_FALSE(is_contained_entry_path(path)) << path;
  }
  EXPECT_TRUE(is_contained_link_target("Versions/Current"));
  EXPECT_FALSE(is_contained_link_target("../sibling"));
  EXPECT_FALSE(is_contained_link_target("/usr/bin"));
}

// The command around the installer, with the system steps replaced by recorders.
class InstallCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    steps_.install = [this](const UpdateRecord&, std::string_view archive) -> Result<Done> {
      installed_.push_back(std::string(archive));
      if (install_error_)
        return Error{*install_error_};
      return Done{};
    };
    steps_.resolve_bundle_path = [this] { return bundle_; };
    steps_.spawn_relaunch_script = [this](const fs::path& bundle) -> Result<Done> {
      relaunched_.push_back(bundle);
      if (spawn_error_)
        return Error{*spawn_error_};
      return Done{};
    };
    steps_.request_exit = [this](int code) { exit_codes_.push_back(code); };
  }

  void make_pending() {
    pending_.replace(
        {UpdateRecord{"0.2.0", std::nullopt, "u", "s", fs::path("/x.app"), "pagewell"}, "archive"});
  }

  PendingUpdate pending_;
  InstallAndRelaunchSteps steps_;
  std::optional<std::string> install_error_, spawn_error_;
  std::optional<fs::path> bundle_ = fs::path("/Applications/Pagewell.app");
  std::vector<std::string> installed_;
  std::vector<fs::path> relaunched_;
  std::vector<int> exit_codes_;
};

TEST_F(InstallCommandTest, installs_relaunches_and_asks_to_exit_with_zero) {
  make_pending();
  auto answer = update_install_and_relaunch(pending_, steps_);
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ(*answer, nullptr);
  EXPECT_EQ(installed_, std::vector<std::string>{"archive"});
  EXPECT_EQ(relaunched_, std::vector<fs::path>{"/Applications/Pagewell.app"});
  EXPECT_EQ(exit_codes_, std::vector<int>{0});
  EXPECT_EQ(update_install_and_relaunch(pending_, steps_).error(), "No update is downloaded");
}

TEST_F(InstallCommandTest, failures_answer_their_text_and_never_exit) {
  EXPECT_EQ(update_install_and_relaunch(pending_, steps_).error(), "No update is downloaded");

  install_error_ = "disk full";
  make_pending();
  EXPECT_EQ(update_install_and_relaunch(pending_, steps_).error(), "disk full");
  // The failed install used up the download.
  EXPECT_EQ(update_install_and_relaunch(pending_, steps_).error(), "No update is downloaded");

  install_error_.reset();
  bundle_.reset();
  make_pending();
  EXPECT_EQ(update_install_and_relaunch(pending_, steps_).error(), "Cannot find the app on disk");

  bundle_ = fs::path("/Applications/Pagewell.app");
  spawn_error_ = "No such file or directory";
  make_pending();
  EXPECT_EQ(update_install_and_relaunch(pending_, steps_).error(), "No such file or directory");
  EXPECT_TRUE(exit_codes_.empty());
}

TEST(InstallUpdate, refuses_to_replace_anything_outside_a_bundle) {
  UpdateRecord update{"0.2.0", std::nullopt, "u", "s", std::nullopt, ""};
  auto installed = install_update(update, "archive");
  ASSERT_FALSE(installed.ok());
  EXPECT_EQ(installed.error(), "the running program is not an installed application bundle");
}

}  // namespace
}  // namespace pagewell::services
