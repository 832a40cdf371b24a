#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "support/local_http_server.h"
#include "support/update_fixtures.h"

namespace pagewell::services {
namespace {

namespace fs = std::filesystem;

struct ProbeRun {
  int exit_status = -1;
  std::string output;
};

ProbeRun run_probe(const fs::path& executable, const std::string& endpoint,
                   const std::string& key) {
  setenv("PROBE_ENDPOINT", endpoint.c_str(), 1);
  setenv("PROBE_KEY", key.c_str(), 1);
  std::string command = "'" + executable.string() + "' \"$PROBE_ENDPOINT\" \"$PROBE_KEY\"";
  ProbeRun run;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe))
    run.output += buffer;
  int status = pclose(pipe);
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(UpdateFlow, a_bundled_host_installs_the_signed_update_exits_and_the_new_version_starts) {
  testing::TemporaryFolder folder;
  testing::MinisignKeyPair key;
  testing::LocalHttpServer server;
  fs::path bundle = folder.path() / "Apps" / "Pagewell.app";
  fs::path executable = bundle / "Contents/MacOS/pagewell";
  fs::create_directories(executable.parent_path());
  fs::copy_file(UPDATE_FLOW_PROBE, executable);
  testing::write_file(bundle / "Contents/version.txt", "old");

  fs::path marker = folder.path() / "relaunched";
  std::string archive = testing::make_bundle_archive(
      "Pagewell.app", "printf '%s' \"$0\" > '" + marker.string() + "'\n");
  server.serve("/Pagewell.app.tar.gz", archive);
  server.serve("/latest.json", R"({"version":"0.2.0","notes":"New.","platforms":{"linux-x86_64":)"
                               R"({"url":")" +
                                   server.url("/Pagewell.app.tar.gz") + R"(","signature":")" +
                                   key.sign(archive) + R"("}}})");

  ProbeRun run = run_probe(executable, server.url("/latest.json"), key.public_key());
  EXPECT_EQ(run.exit_status, 0) << run.output;
  EXPECT_EQ(run.output, "{\"notes\":\"New.\",\"version\":\"0.2.0\"}\n");
  EXPECT_EQ(testing::read_file(bundle / "Contents/version.txt"), "new");
  EXPECT_EQ(testing::list_tree(folder.path() / "Apps").size(), 5u);

  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fs::exists(marker) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(fs::exists(marker)) << "the relaunch script did not start the new version";
  EXPECT_EQ(testing::read_file(marker), executable.string());
}

TEST(UpdateFlow, a_tampered_archive_is_refused_and_the_bundle_stays_as_it_was) {
  testing::TemporaryFolder folder;
  testing::MinisignKeyPair key;
  testing::LocalHttpServer server;
  fs::path bundle = folder.path() / "Pagewell.app";
  fs::path executable = bundle / "Contents/MacOS/pagewell";
  fs::create_directories(executable.parent_path());
  fs::copy_file(UPDATE_FLOW_PROBE, executable);

  std::string archive = testing::make_bundle_archive("Pagewell.app", "exit 0\n");
  std::string signature = key.sign(archive);
  archive[archive.size() / 2] ^= 0x01;
  server.serve("/Pagewell.app.tar.gz", archive);
  server.serve("/latest.json", R"({"version":"0.2.0","platforms":{"linux-x86_64":{"url":")" +
                                   server.url("/Pagewell.app.tar.gz") + R"(","signature":")" +
                                   signature + R"("}}})");

  auto before = testing::list_tree(folder.path());
  ProbeRun run = run_probe(executable, server.url("/latest.json"), key.public_key());
  EXPECT_EQ(run.exit_status, 3) << run.output;
  EXPECT_NE(run.output.find("does not match"), std::string::npos) << run.output;
  EXPECT_EQ(testing::list_tree(folder.path()), before);
}

}  // namespace
}  // namespace pagewell::services
