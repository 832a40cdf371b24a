/*
 * Checks how a drop gets its id, how it is written as JSON and how an offered file name is cut
 * down to a bare one. The JSON is compared as exact text, so key order and spacing are part of the
 * contract.
 */
#include "core/drops/capture_drop.h"

#include <gtest/gtest.h>

#include "core/drops/drop_decision.h"

namespace pagewell {
namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;

// The id joins milliseconds since the epoch and a counter. A time before the epoch is clamped, so
// -5 ms with counter 7 gives 0-7.
TEST(DropId, IsMillisecondsDashCounterAndZeroBeforeTheEpoch) {
  EXPECT_EQ(format_drop_id(system_clock::time_point(milliseconds(1700000000123)), 1),
            "1700000000123-1");
  EXPECT_EQ(format_drop_id(system_clock::time_point(milliseconds(-5)), 7), "0-7");
  std::string first = next_drop_id();
  std::string second = next_drop_id();
  // Reads the digits after the dash. Comparing two ids made in a row keeps the test independent of
  // where the counter starts.
  auto counter = [](const std::string& id) { return std::stoull(id.substr(id.find('-') + 1)); };
  EXPECT_EQ(counter(second), counter(first) + 1);
}

// Missing text, url and title are written as null, not left out. A path byte that is not UTF-8
// becomes U+FFFD, in both path and name.
TEST(CaptureDropJson, WritesKeysInOrderCompactWithNullsAndEscapes) {
  CaptureDrop files{"1-1",
                    {{"/home/u/a \"b\".txt", "a \"b\".txt", 12}, {"/x/\xff.png", "\xff.png", 0}},
                    std::nullopt,
                    std::nullopt,
                    std::nullopt};
  EXPECT_EQ(write_capture_drop(files),
            R"({"id":"1-1","files":[{"path":"/home/u/a \"b\".txt","name":"a \"b\".txt","size":12},)"
            "{\"path\":\"/x/\uFFFD.png\",\"name\":\"\uFFFD.png\",\"size\":0}],"
            "\"text\":null,\"url\":null,\"title\":null}");
  // A closing script tag and U+2028 pass through unescaped here, unlike in event_dispatch_script.
  CaptureDrop link{"2-3", {}, "hi </script>\u2028", "https://e.x/?a=1", "Title"};
  EXPECT_EQ(
      write_capture_drop(link),
      "{\"id\":\"2-3\",\"files\":[],\"text\":\"hi </script>\u2028\",\"url\":\"https://e.x/?a=1\","
      "\"title\":\"Title\"}");
}

// Folders are dropped and the last component stays, so ../../.ssh/authorized_keys gives
// authorized_keys and dir/ gives dir. Control characters are removed from the name. If only a dot
// entry or nothing is left, there is no name.
TEST(BareFileName, KeepsOnlyTheLastComponentOfAnOfferedName) {
  struct Case {
    std::string offered;
    std::optional<std::string> expected;
  };
  for (const Case& row : std::vector<Case>{
           {"report.pdf", "report.pdf"},
           {"../../.ssh/authorized_keys", "authorized_keys"},
           {"/etc/passwd", "passwd"},
           {"dir/", "dir"},
           {"..", std::nullopt},
           {".", std::nullopt},
           {"", std::nullopt},
           {"a\nb\x01.txt", "ab.txt"},
       }) {
    EXPECT_EQ(bare_file_name(row.offered), row.expected) << row.offered;
  }
}

}  // namespace
}  // namespace pagewell
