#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "services/bundle/bundle_layout.h"
#include "services/bundle/relaunch.h"
#include "support/update_fixtures.h"

namespace pagewell::services {
namespace {

namespace fs = std::filesystem;

TEST(BundleLayout, finds_the_bundle_only_in_an_exact_app_layout) {
  struct Row {
    const char* executable;
    std::optional<const char*> bundle;
  };
  for (Row row : std::initializer_list<Row>{
           {"/Applications/Pagewell.app/Contents/MacOS/pagewell", "/Applications/Pagewell.app"},
           {"/home/u/Applications/My Notes.app/Contents/MacOS/pagewell",
            "/home/u/Applications/My Notes.app"},
           {"/work/main/build/pagewell", std::nullopt},
           {"/Applications/Pagewell.app/Contents/macos/pagewell", std::nullopt},
           {"/Applications/Pagewell.app/contents/MacOS/pagewell", std::nullopt},
           {"/Applications/Pagewell.APP/Contents/MacOS/pagewell", std::nullopt},
           {"/Applications/.app/Contents/MacOS/pagewell", std::nullopt},
           {"/Contents/MacOS/pagewell", std::nullopt},
           {"/MacOS/pagewell", std::nullopt},
           {"/Applications/Pagewell.app.old/Contents/MacOS/pagewell", std::nullopt},
       }) {
    auto bundle = bundle_of_executable(row.executable);
    if (row.bundle) {
      ASSERT_TRUE(bundle.has_value()) << row.executable;
      EXPECT_EQ(*bundle, fs::path(*row.bundle));
    } else {
      EXPECT_FALSE(bundle.has_value()) << row.executable << " gave " << *bundle;
    }
  }
}

class RelaunchScriptTest : public ::testing::Test {
 protected:
  // A bundle whose executable writes its arguments and the script's leftovers to a file.
  fs::path make_bundle(const std::string& name) {
    fs::path bundle = folder_.path() / name;
    testing::write_file(bundle / "Contents/MacOS/pagewell",
                        "#!/bin/sh\nprintf '%s' \"$0\" > '" + marker().string() + ".tmp'\nmv '" +
                            marker().string() + ".tmp' '" + marker().string() + "'\n",
                        0755);
    return bundle;
  }
  fs::path marker() const { return folder_.path() / "launched"; }

  bool wait_for_marker(std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (fs::exists(marker()))
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // Runs the script as the host would, but waiting for `pid` instead of the caller.
  int run_script(const std::string& script, pid_t pid, const fs::path& bundle) {
    std::string command =
        "/bin/sh -c \"$SCRIPT\" pagewell-relaunch " + std::to_string(pid) + " \"$BUNDLE\" ''";
    setenv("SCRIPT", script.c_str(), 1);
    setenv("BUNDLE", bundle.c_str(), 1);
    return std::system(command.c_str());
  }

  testing::TemporaryFolder folder_;
};

TEST_F(RelaunchScriptTest, opens_the_bundle_once_the_old_process_has_ended) {
  fs::path bundle = make_bundle("Odd \"name\" 'with' $(quotes).app");
  pid_t old_process = fork();
  if (old_process == 0) {
    usleep(300'000);
    _exit(0);
  }
  std::thread reaper([old_process] { waitpid(old_process, nullptr, 0); });
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(run_script(std::string(relaunch_script()), old_process, bundle), 0);
  reaper.join();
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(250));
  ASSERT_TRUE(wait_for_marker(std::chrono::seconds(5)));
  EXPECT_EQ(testing::read_file(marker()), (bundle / "Contents/MacOS/pagewell").string());
}

TEST_F(RelaunchScriptTest, opens_the_bundle_anyway_when_the_old_process_outlives_the_probes) {
  std::string script(relaunch_script());
  // The same script with its probe limit cut from 300 to 3, so the test does not wait 30 s.
  std::size_t limit = script.find("-lt 300");
  ASSERT_NE(limit, std::string::npos);
  script.replace(limit, 7, "-lt 3");
  fs::path bundle = make_bundle("Pagewell.app");
  EXPECT_EQ(run_script(script, getpid(), bundle), 0);
  EXPECT_TRUE(wait_for_marker(std::chrono::seconds(5)));
}

}  // namespace
}  // namespace pagewell::services
