/*
 * Runs prune_backups on a real temporary folder and checks which entries survive and what count
 * comes back. The fixture makes a fresh folder for each test, fills it through file() and lists it
 * through names(). The tests pin down that only regular files with a valid backup name are counted
 * or deleted, and that a failed deletion is left out of the count.
 */
#include "core/backup_retention.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace pagewell {
namespace {

namespace fs = std::filesystem;

class BackupFolder : public ::testing::Test {
 protected:
  BackupFolder() {
    std::string pattern = (fs::temp_directory_path() / "pagewell-retention-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer and not a
    // string constant.
    folder_ = mkdtemp(pattern.data());
  }
  ~BackupFolder() override {
    // Gives the owner write access back first, since a test may have taken it away and remove_all
    // could not empty the folder without it.
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder_);
  }
  void file(const std::string& name) { std::ofstream(folder_ / name) << "zip"; }
  std::vector<std::string> names() {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      found.push_back(entry.path().filename());
    }
    // Directory iteration has no defined order, so the names are sorted by byte value: the dot
    // file comes first and lowercase notes.txt last.
    std::sort(found.begin(), found.end());
    return found;
  }
  fs::path folder_;
};

TEST_F(BackupFolder, PruningTouchesOnlyRegularFilesWithBackupNames) {
  for (const char* day : {"01", "02", "03"}) {
    file(std::string("Pagewell Backup 2024-05-") + day + " 120000.zip");
  }
  // This folder and the link below carry valid names older than the real backups, so they would be
  // the first to go if names alone decided.
  fs::create_directory(folder_ / "Pagewell Backup 2024-04-01 120000.zip");
  fs::create_symlink(folder_ / "Pagewell Backup 2024-05-01 120000.zip",
                     folder_ / "Pagewell Backup 2024-04-02 120000.zip");
  file("Pagewell Backup 2024-13-01 120000.zip");
  file("Pagewell Backup .zip");
  file(".Pagewell Backup 2024-04-03 120000.zip.partial");
  file("notes.txt");

  // Three entries qualify and one is kept, so 05-01 and 05-02 go. The link pointed at 05-01 and
  // stays behind, now dangling.
  EXPECT_EQ(prune_backups(folder_, 1), 2u);
  EXPECT_EQ(names(),
            (std::vector<std::string>{
                ".Pagewell Backup 2024-04-03 120000.zip.partial", "Pagewell Backup .zip",
                "Pagewell Backup 2024-04-01 120000.zip", "Pagewell Backup 2024-04-02 120000.zip",
                "Pagewell Backup 2024-05-03 120000.zip", "Pagewell Backup 2024-13-01 120000.zip",
                "notes.txt"}));
  // A folder that does not exist counts as nothing to prune and raises no error.
  EXPECT_EQ(prune_backups(folder_ / "missing", 1), 0u);
}

TEST_F(BackupFolder, AnUndeletableBackupStaysAndIsNotCounted) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "root deletes from a read-only folder";
  }
  file("Pagewell Backup 2024-05-01 120000.zip");
  file("Pagewell Backup 2024-05-02 120000.zip");
  // Removing a file needs write permission on its folder, not on the file, so this blocks the
  // deletion while the names can still be listed.
  fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_EQ(prune_backups(folder_, 1), 0u);
  EXPECT_EQ(names().size(), 2u);
}

}  // namespace
}  // namespace pagewell
