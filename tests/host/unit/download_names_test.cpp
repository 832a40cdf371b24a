#include "core/download_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace pagewell {
namespace {

TEST(DownloadNames, keep_a_plain_name_and_strip_what_could_leave_the_folder) {
  struct Row {
    std::string suggested;
    std::string saved;
  };
  const Row rows[] = {
      {"Report.pdf", "Report.pdf"},
      {"../../.bashrc", "bashrc"},
      {"/etc/passwd", "etcpasswd"},
      {"a\\b.txt", "ab.txt"},
      {std::string("line\nbreak\x7F\ttab.txt"), "linebreaktab.txt"},
      {"  spaced name.png  ", "spaced name.png"},
      {"..", "download"},
      {". .", "download"},
      {".", "download"},
      {"", "download"},
      {"//", "download"},
      {"caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},
      {"bad\xFFutf8.txt", "bad\xEF\xBF\xBDutf8.txt"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(safe_download_name(row.suggested), row.saved) << row.suggested;
  }
}

TEST(DownloadNames, shorten_a_long_name_keeping_its_extension_and_whole_characters) {
  std::string long_stem;
  for (int i = 0; i < 200; ++i) {
    long_stem += "\xC3\xA9";  // two bytes each
  }
  std::string saved = safe_download_name(long_stem + ".pdf");
  EXPECT_LE(saved.size(), 240u);
  EXPECT_TRUE(saved.ends_with("\xC3\xA9.pdf")) << saved;
}

TEST(DownloadNames, number_a_name_that_is_taken_instead_of_overwriting) {
  std::set<std::string> taken = {"/d/Report.pdf", "/d/Report (1).pdf", "/d/notes"};
  auto exists = [&](const std::filesystem::path& path) { return taken.contains(path.string()); };
  EXPECT_EQ(unique_download_path("/d", "Fresh.pdf", exists), "/d/Fresh.pdf");
  EXPECT_EQ(unique_download_path("/d", "Report.pdf", exists), "/d/Report (2).pdf");
  EXPECT_EQ(unique_download_path("/d", "notes", exists), "/d/notes (1)");
  taken.insert("/d/.hidden");
  EXPECT_EQ(unique_download_path("/d", ".hidden", exists), "/d/.hidden (1)");
}

TEST(DownloadNames, go_to_the_download_folder_else_downloads_in_home) {
  EXPECT_EQ(download_folder("/home/u/Fetched", "/home/u"), "/home/u/Fetched");
  EXPECT_EQ(download_folder(nullptr, "/home/u"), "/home/u/Downloads");
  EXPECT_EQ(download_folder("", "/home/u"), "/home/u/Downloads");
  EXPECT_EQ(download_folder("/home/u/", "/home/u"), "/home/u/Downloads");
  EXPECT_EQ(download_folder("/home/u", "/home/u"), "/home/u/Downloads");
}

}  // namespace
}  // namespace pagewell
