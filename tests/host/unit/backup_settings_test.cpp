/*
 * Checks how backup settings travel between the stored file, the view and the patches that change
 * them. write_stored and read_stored form a round trip with an exact text layout, and a file with
 * a bad known value reads as all defaults. backup_config_view derives the visible settings from a
 * Stored value. read_backup_patch checks types first, and apply_backup_patch then changes only the
 * fields with usable values.
 */
#include "core/backup_settings.h"

#include <gtest/gtest.h>

namespace pagewell {
namespace {

using nlohmann::json;

// The comparison is byte for byte, so indentation, key order, the empty list on one line and the
// missing final newline all matter.
constexpr const char* kDefaultsFile = R"({
  "enabled": false,
  "frequency": "daily",
  "keep": 7,
  "media": false,
  "folder": null,
  "lastBackupAt": null,
  "lastError": null,
  "lastFile": null,
  "lastUnavailable": null,
  "pending": []
})";

TEST(BackupSettingsFile, DefaultsAreTwelveExactLines) {
  EXPECT_EQ(write_stored(Stored{}), kDefaultsFile);
}

// Quotes inside a value are escaped, and a non-empty pending list puts each path on its own line.
// Reading the text back must give an equal Stored.
TEST(BackupSettingsFile, WritesEveryFieldAndAMultiLinePendingList) {
  Stored stored;
  stored.enabled = true;
  stored.frequency = "weekly";
  stored.keep = 12;
  stored.media = true;
  stored.folder = "/home/ada/Backups \"old\"";
  stored.last_backup_at = 1741161847000;
  stored.last_error = "Disk full.";
  stored.last_file = "Pagewell Backup 2025-03-05 090407.zip";
  stored.last_unavailable = 2;
  stored.pending = {"/home/ada/Documents/.a.zip.partial", "/tmp/.b.zip.partial"};
  const char* expected = R"({
  "enabled": true,
  "frequency": "weekly",
  "keep": 12,
  "media": true,
  "folder": "/home/ada/Backups \"old\"",
  "lastBackupAt": 1741161847000,
  "lastError": "Disk full.",
  "lastFile": "Pagewell Backup 2025-03-05 090407.zip",
  "lastUnavailable": 2,
  "pending": [
    "/home/ada/Documents/.a.zip.partial",
    "/tmp/.b.zip.partial"
  ]
})";
  EXPECT_EQ(write_stored(stored), expected);
  EXPECT_EQ(read_stored(expected), stored);
}

// JSON text must be UTF-8, so write_stored returns nothing instead of storing an altered path.
TEST(BackupSettingsFile, APathThatIsNotUtf8CannotBeWritten) {
  Stored stored;
  stored.folder = "/home/\xff";
  EXPECT_FALSE(write_stored(stored));
}

// One bad field discards the valid ones too: each row with enabled set to true must still read as
// false. Out-of-range numbers, a repeated known key and text after the value are all errors. The
// array row fails because it has eleven items for ten fields.
TEST(BackupSettingsFile, ABrokenFileReadsAsAllDefaults) {
  const char* broken[] = {
      R"({"enabled": true, "keep": -1})",
      R"({"enabled": true, "keep": 2.5})",
      R"({"enabled": "yes", "keep": 3})",
      R"({"enabled": true, "keep": 4294967296})",
      R"({"enabled": true, "lastBackupAt": 18446744073709551616})",
      R"({"enabled": true, "enabled": false})",
      R"({"enabled": true} {})",
      R"({"enabled": true} x)",
      R"({"enabled": true, "pending": ["/a", 1]})",
      R"({"enabled": null})",
      R"([true, "daily", 7, false, null, null, null, null, null, [], 1])",
      "true",
      "",
      "{",
  };
  for (const char* text : broken) {
    EXPECT_EQ(read_stored(text), Stored{}) << text;
  }
}

// Unknown keys are skipped, even when their own value repeats a key, and they are lost on the next
// write. Any frequency string is accepted here. An array fills the fields in file order, so three
// items set enabled, frequency and keep while the rest stay at their defaults.
TEST(BackupSettingsFile, ReadsExtraKeysPositionalArraysAndAnyFrequency) {
  Stored extra =
      read_stored(" {\"keep\": 3, \"colour\": {\"a\": 1, \"a\": 2}, \"frequency\": \"monthly\"}\n");
  EXPECT_EQ(extra.keep, 3u);
  EXPECT_EQ(extra.frequency, "monthly");
  EXPECT_EQ(write_stored(extra)->find("colour"), std::string::npos);

  Stored positional = read_stored(R"([true, "weekly", 9])");
  EXPECT_TRUE(positional.enabled);
  EXPECT_EQ(positional.frequency, "weekly");
  EXPECT_EQ(positional.keep, 9u);
  EXPECT_FALSE(positional.media);
}

// With no folder stored, the view shows the given default and sets defaultFolder to true. A null
// lastUnavailable appears as 0.
TEST(BackupConfigView, ShowsTheDefaultFolderAndHidesPending) {
  Stored stored;
  stored.pending = {"/x/.a.zip.partial"};
  EXPECT_EQ(backup_config_view(stored, "/home/ada/Documents/Pagewell Backups"),
            json::parse(R"({"enabled":false,"frequency":"daily","keep":7,"media":false,)"
                        R"("folder":"/home/ada/Documents/Pagewell Backups","defaultFolder":true,)"
                        R"("lastBackupAt":null,"lastError":null,"lastFile":null,)"
                        R"("lastUnavailable":0})"));
  // The view replaces the bad byte with U+FFFD where write_stored would refuse the path, so the
  // displayed folder can differ from the stored one.
  stored.folder = "/srv/\xff";
  json view = backup_config_view(stored, "/d");
  EXPECT_EQ(view["folder"], "/srv/\xef\xbf\xbd");
  EXPECT_EQ(view["defaultFolder"], false);
}

// Keep is forced into 1 to 100, so 0 becomes 1 and 250 becomes 100, and both ends of the signed
// 64-bit range work as well. A null or an unknown frequency leaves the current value, here the
// default 7 or daily.
TEST(BackupPatch, ClampsKeepAndIgnoresUnknownFrequencies) {
  struct Case {
    const char* patch;
    std::uint32_t keep;
    const char* frequency;
  };
  const Case cases[] = {
      {R"({"keep": 0})", 1, "daily"},
      {R"({"keep": 250})", 100, "daily"},
      {R"({"keep": -9223372036854775808})", 1, "daily"},
      {R"({"keep": 9223372036854775807})", 100, "daily"},
      {R"({"frequency": "monthly"})", 7, "daily"},
      {R"({"frequency": "weekly", "keep": null, "other": 1})", 7, "weekly"},
      {R"({})", 7, "daily"},
  };
  for (const Case& c : cases) {
    PatchReading reading = read_backup_patch(json::parse(c.patch));
    ASSERT_TRUE(reading.patch) << c.patch;
    Stored stored;
    apply_backup_patch(stored, *reading.patch);
    EXPECT_EQ(stored.keep, c.keep) << c.patch;
    EXPECT_EQ(stored.frequency, c.frequency) << c.patch;
  }
}

// Clamping applies only to numbers that fit a signed 64-bit integer. 9223372036854775808 is one
// above that range, so it is an error and not 100. The valid enabled in the second patch does not
// rescue it.
TEST(BackupPatch, AValueOfTheWrongTypeRejectsTheWholePatch) {
  EXPECT_EQ(read_backup_patch(json::parse(R"({"keep": "7"})")).error,
            "invalid type: string \"7\", expected i64");
  EXPECT_EQ(read_backup_patch(json::parse(R"({"enabled": true, "keep": 2.5})")).error,
            "invalid type: floating point `2.5`, expected i64");
  EXPECT_EQ(read_backup_patch(json::parse(R"({"keep": 9223372036854775808})")).error,
            "invalid value: integer `9223372036854775808`, expected i64");
  EXPECT_FALSE(read_backup_patch(json::parse(R"({"enabled": 1})")).patch);
  EXPECT_FALSE(read_backup_patch(json::parse(R"({"frequency": 1})")).patch);
}

}  // namespace
}  // namespace pagewell
