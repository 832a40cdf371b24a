/*
 * Fixes the rules for backup names, paths and retention with small input tables and no disk
 * access. Stamps are the base: a backup name wraps a stamp, a partial name wraps a backup name,
 * and retention orders entries by stamp. Further tests cover the path checks, the proposed export
 * name, the archive id header and cutting text by Unicode scalar values. The retention tests build
 * their entries through backup_file_name, so names and stamps agree.
 */
#include "core/backup_rules.h"

#include <gtest/gtest.h>

namespace pagewell {
namespace {

// Fields are checked one by one against fixed ranges, not against a calendar: 2025-02-31 passes
// because day 31 is in range, while month 13, hour 24 and minute 60 fail. Length and separators
// must match exactly, so a trailing space or a T between date and time is refused.
TEST(BackupStamp, AcceptsOnlyWellFormedDatesAndTimes) {
  struct Case {
    const char* stamp;
    bool valid;
  };
  const Case cases[] = {
      {"2025-03-05 090407", true},  {"0000-01-01 000000", true},  {"2025-02-31 235959", true},
      {"2025-13-05 090407", false}, {"2025-00-05 090407", false}, {"2025-03-00 090407", false},
      {"2025-03-32 090407", false}, {"2025-03-05 240000", false}, {"2025-03-05 096000", false},
      {"2025-03-05 090460", false}, {"2025-3-05 090407", false},  {"2025-03-05 090407 ", false},
      {"2025-03-05T090407", false}, {"20x5-03-05 090407", false}, {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_backup_stamp(c.stamp), c.valid) << c.stamp;
  }
}

// The second field of BackupName is true for a complete backup. Only the exact suffix "
// (incomplete)" is understood, so a name with " (1)" is no backup, and the stamp inside must
// itself be valid, which rules out month 13.
TEST(BackupName, ReadsCompleteAndIncompleteNamesCaseSensitively) {
  EXPECT_EQ(parse_backup_name("Pagewell Backup 2025-03-05 090407.zip"),
            (BackupName{"2025-03-05 090407", true}));
  EXPECT_EQ(parse_backup_name("Pagewell Backup 2025-03-05 090407 (incomplete).zip"),
            (BackupName{"2025-03-05 090407", false}));
  for (const char* name :
       {"Pagewell Backup 2025-03-05 090407.ZIP", "pagewell backup 2025-03-05 090407.zip",
        "Pagewell Backup 2025-03-05 090407 (1).zip", "Pagewell Backup 2025-13-05 090407.zip",
        "Pagewell Backup .zip", "Pagewell Backup  (incomplete).zip", "Pagewell Export.zip"}) {
    EXPECT_FALSE(parse_backup_name(name)) << name;
  }
  EXPECT_EQ(backup_file_name("2025-03-05 090407", false),
            "Pagewell Backup 2025-03-05 090407 (incomplete).zip");
}

// A partial name is a full backup name with a leading dot and .partial at the end. Both marks are
// required, and so is a valid backup name between them, so the partial of an export does not
// match.
TEST(BackupName, TellsBackupPartialsFromOtherHiddenFiles) {
  EXPECT_TRUE(is_backup_partial_name(".Pagewell Backup 2025-03-05 090407.zip.partial"));
  EXPECT_TRUE(
      is_backup_partial_name(".Pagewell Backup 2025-03-05 090407 (incomplete).zip.partial"));
  EXPECT_FALSE(is_backup_partial_name(".Pagewell Export.zip.partial"));
  EXPECT_FALSE(is_backup_partial_name("Pagewell Backup 2025-03-05 090407.zip.partial"));
  EXPECT_FALSE(is_backup_partial_name(".Pagewell Backup 2025-03-05 090407.zip"));
  EXPECT_EQ(partial_file_name("Notes.zip"), ".Notes.zip.partial");
}

// Any parent step is refused even when the path would stay absolute after resolving it, and // is
// treated as the root.
TEST(SafePaths, FolderPathsMustBeAbsoluteBelowTheRootWithoutParentSteps) {
  EXPECT_FALSE(is_safe_folder_path("/"));
  EXPECT_FALSE(is_safe_folder_path("//"));
  EXPECT_TRUE(is_safe_folder_path("/home/ada/Backups"));
  EXPECT_FALSE(is_safe_folder_path("/home/ada/../eve"));
  EXPECT_FALSE(is_safe_folder_path("home/ada"));
  EXPECT_FALSE(is_safe_folder_path(""));
}

// The child must be a direct entry of the folder, so /b/sub/x.zip fails although it lies below /b.
// The name may not be a dot entry, contain a backslash or hold bytes that are not UTF-8.
TEST(SafePaths, ChildrenMustSitRightInTheirFolderUnderASafeName) {
  EXPECT_TRUE(is_safe_child("/b", "/b/Pagewell Backup 2025-03-05 090407.zip"));
  EXPECT_FALSE(is_safe_child("/b", "/b/sub/x.zip"));
  EXPECT_FALSE(is_safe_child("/b", "/c/x.zip"));
  EXPECT_FALSE(is_safe_child("/b", "/b/.."));
  EXPECT_FALSE(is_safe_child("/b", "/b/."));
  EXPECT_FALSE(is_safe_child("/b", "/b/a\\b"));
  EXPECT_FALSE(is_safe_child("/b", "/b/\xff.zip"));
  // The limit applies to the name alone, without the folder: 256 characters are too many, 255
  // still pass.
  EXPECT_FALSE(is_safe_child("/b", "/b/" + std::string(256, 'x')));
  EXPECT_TRUE(is_safe_child("/b", "/b/" + std::string(255, 'x')));
}

// A name is used unchanged only if it ends in .zip and contains no path. The bare word zip lacks
// the dot, so it gets the default too.
TEST(ExportName, ProposesThePagesZipNameOrTheDefault) {
  EXPECT_EQ(proposed_export_name("Notes 2025.zip"), "Notes 2025.zip");
  EXPECT_EQ(proposed_export_name("zip"), "Pagewell Export.zip");
  EXPECT_EQ(proposed_export_name("a.zip"), "a.zip");
  EXPECT_EQ(proposed_export_name("Notes.tar"), "Pagewell Export.zip");
  EXPECT_EQ(proposed_export_name("../x.zip"), "Pagewell Export.zip");
  EXPECT_EQ(proposed_export_name(""), "Pagewell Export.zip");
}

// The value must fit 32 bits: 4294967295 is the largest accepted and 4294967296 is refused, not
// wrapped to 0. One leading plus is allowed, but spaces, minus signs, hex and exponents are not.
TEST(ArchiveIdHeader, ReadsOnlyPlainUnsignedDecimals) {
  EXPECT_EQ(parse_archive_id_header("7"), 7u);
  EXPECT_EQ(parse_archive_id_header("+7"), 7u);
  EXPECT_EQ(parse_archive_id_header("4294967295"), 4294967295u);
  for (const char* bad :
       {"", "+", "-", " 7", "7 ", "0x7", "-1", "4294967296", "++7", "7\x01", "\t7", "1e3"}) {
    EXPECT_FALSE(parse_archive_id_header(bad)) << '"' << bad << '"';
  }
}

// The limit counts code points, not bytes: two scalars of the first string are h and é, which take
// three bytes. A four-byte emoji counts as one, and text shorter than the limit comes back whole.
TEST(FirstScalars, CutsAtScalarValuesNotBytes) {
  EXPECT_EQ(first_scalars("h\xc3\xa9llo", 2), "h\xc3\xa9");
  EXPECT_EQ(first_scalars("\xf0\x9f\x98\x80x", 1), "\xf0\x9f\x98\x80");
  EXPECT_EQ(first_scalars(std::string(500, 'a'), 300), std::string(300, 'a'));
  EXPECT_EQ(first_scalars("ab", 300), "ab");
}

// Rows: backups present (c = complete, i = incomplete, by day) and keep -> deleted days.
TEST(Retention, DeletesOldCompleteBackupsAndIncompleteOnesMadePointless) {
  struct Case {
    std::vector<std::pair<int, bool>> backups;
    std::uint32_t keep;
    std::vector<std::pair<int, bool>> deleted;
  };
  // Complete backups beyond the newest keep are deleted, and a keep of 0 acts like 1. An
  // incomplete backup goes when a newer complete one exists, or when it exceeds keep among the
  // incomplete ones left. In the last row, 4 is older than the complete 5, and of the incomplete 5
  // and 6 only the newer survives a keep of 1.
  const Case cases[] = {
      {{{1, true}, {2, true}, {3, true}}, 2, {{1, true}}},
      {{{3, true}, {2, false}, {4, false}}, 2, {{2, false}}},
      {{{1, false}, {2, false}, {3, false}}, 2, {{1, false}}},
      {{{1, true}, {2, true}, {3, true}}, 0, {{1, true}, {2, true}}},
      {{{1, true}, {2, true}}, 1, {{1, true}}},
      // The same stamp complete and incomplete: the incomplete one counts against keep.
      {{{5, true}, {5, false}}, 1, {}},
      {{{4, false}, {5, true}, {5, false}, {6, false}}, 1, {{4, false}, {5, false}}},
  };
  for (const Case& c : cases) {
    auto entry = [](std::pair<int, bool> day) {
      std::string stamp = "2024-05-0" + std::to_string(day.first) + " 120000";
      return BackupEntry{stamp, backup_file_name(stamp, day.second), day.second};
    };
    std::vector<BackupEntry> backups;
    for (auto day : c.backups)
      backups.push_back(entry(day));
    std::vector<BackupEntry> expected;
    for (auto day : c.deleted)
      expected.push_back(entry(day));
    // backups_to_delete must return its entries in ascending order, so the expected list is sorted
    // the same way before the two are compared.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(backups_to_delete(backups, c.keep), expected) << "keep " << c.keep;
  }
}

// A keep of 500 is capped at 100, so of 120 yearly stamps from 2000 to 2119 the oldest 20 are
// deleted, 2000 to 2019.
TEST(Retention, KeepsAtMostOneHundred) {
  std::vector<BackupEntry> backups;
  for (int i = 0; i < 120; ++i) {
    // A stamp has 17 characters, and the last byte holds the terminating null.
    char stamp[18];
    std::snprintf(stamp, sizeof stamp, "2%03d-01-01 000000", i);
    backups.push_back({stamp, backup_file_name(stamp, true), true});
  }
  auto doomed = backups_to_delete(backups, 500);
  ASSERT_EQ(doomed.size(), 20u);
  EXPECT_EQ(doomed.front().stamp, "2000-01-01 000000");
  EXPECT_EQ(doomed.back().stamp, "2019-01-01 000000");
}

}  // namespace
}  // namespace pagewell
