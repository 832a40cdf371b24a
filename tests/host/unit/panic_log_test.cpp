#include "core/panic_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace pagewell {
namespace {

namespace fs = std::filesystem;

std::string format(const PanicRecordFields& fields) {
  char buffer[8192];
  return std::string(buffer, format_panic_record(fields, buffer));
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PanicLog, formats_a_record_with_time_version_thread_place_message_and_addresses) {
  void* addresses[] = {reinterpret_cast<void*>(0x55d1c0de1234), reinterpret_cast<void*>(0x7f00aa)};
  PanicRecordFields fields{1700000000,
                           "0.1.28",
                           "hot-corner",
                           "src/lib.cpp",
                           42,
                           7,
                           std::string_view("Failed to setup app: no display"),
                           0x55d1c0de0000,
                           addresses};
  EXPECT_EQ(format(fields),
            "2023-11-14 22:13:20 UTC  Pagewell 0.1.28  thread 'hot-corner'\n"
            "panicked at src/lib.cpp:42:7:\nFailed to setup app: no display\n"
            "arch x86_64  load 0x55d1c0de0000\n"
            "addresses 0x55d1c0de1234 0x7f00aa\n\n");

  fields.message = std::nullopt;
  fields.addresses = {};
  fields.unix_seconds = -5;
  fields.thread = "<unnamed>";
  EXPECT_EQ(format(fields),
            "1970-01-01 00:00:00 UTC  Pagewell 0.1.28  thread '<unnamed>'\n"
            "panicked at src/lib.cpp:42:7\n"
            "arch x86_64  load 0x55d1c0de0000\n"
            "addresses\n\n");
}

TEST(PanicLog, converts_times_with_the_proleptic_gregorian_calendar) {
  EXPECT_EQ(civil_time_from_unix(0), (CivilTime{1970, 1, 1, 0, 0, 0}));
  EXPECT_EQ(civil_time_from_unix(951782400), (CivilTime{2000, 2, 29, 0, 0, 0}));
  EXPECT_EQ(civil_time_from_unix(4102444799), (CivilTime{2099, 12, 31, 23, 59, 59}));
  EXPECT_EQ(civil_time_from_unix(253402300800), (CivilTime{10000, 1, 1, 0, 0, 0}));
}

TEST(PanicLog, cuts_a_record_at_the_end_of_a_small_buffer) {
  char buffer[10];
  PanicRecordFields fields{0, "0.1.28", "main", "f", 1, 1, std::nullopt, 0, {}};
  EXPECT_EQ(format_panic_record(fields, buffer), 10u);
  EXPECT_EQ(std::string(buffer, 10), "1970-01-01");
}

TEST(PanicLog, finds_its_folder_under_the_state_home_and_nowhere_without_home) {
  auto lookup = [](std::map<std::string, std::string> environment) {
    return [environment](const char* name) -> const char* {
      auto found = environment.find(name);
      return found == environment.end() ? nullptr : found->second.c_str();
    };
  };
  EXPECT_EQ(panic_log_folder(lookup({{"XDG_STATE_HOME", "/s"}, {"HOME", "/h"}})), "/s/Pagewell");
  EXPECT_EQ(panic_log_folder(lookup({{"HOME", "/h"}})), "/h/.local/state/Pagewell");
  EXPECT_EQ(panic_log_folder(lookup({{"XDG_STATE_HOME", "relative"}, {"HOME", "/h"}})),
            "/h/.local/state/Pagewell");
  EXPECT_EQ(panic_log_folder(lookup({})), std::nullopt);
}

TEST(PanicLog, appends_records_and_moves_a_log_of_more_than_one_mebibyte_aside) {
  std::string pattern = (fs::temp_directory_path() / "pagewell-panic-XXXXXX").string();
  fs::path root = mkdtemp(pattern.data());
  fs::path folder = root / "state" / "Pagewell";

  append_panic_record(folder.c_str(), "first\n");
  append_panic_record(folder.c_str(), "second\n");
  EXPECT_EQ(read_file(folder / "panic.log"), "first\nsecond\n");
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::owner_all, fs::perms::owner_all);

  std::ofstream(folder / "panic.log", std::ios::trunc) << std::string(1048576, 'x');
  append_panic_record(folder.c_str(), "kept beside\n");
  EXPECT_FALSE(fs::exists(folder / "panic.log.1")) << "exactly 1 MiB is not larger";
  EXPECT_EQ(fs::file_size(folder / "panic.log"), 1048576u + 12);

  std::ofstream(folder / "panic.log", std::ios::trunc) << std::string(1048577, 'x');
  append_panic_record(folder.c_str(), "fresh\n");
  EXPECT_EQ(fs::file_size(folder / "panic.log.1"), 1048577u);
  EXPECT_EQ(read_file(folder / "panic.log"), "fresh\n");
  fs::remove_all(root);
}

}  // namespace
}  // namespace pagewell
