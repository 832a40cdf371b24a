#include "core/drops/drop_table.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

namespace pagewell {
namespace {

namespace fs = std::filesystem;

class DropTableFixture : public ::testing::Test {
 protected:
  DropTableFixture() {
    std::string pattern = (fs::temp_directory_path() / "pagewell-droptable-XXXXXX").string();
    root = fs::canonical(mkdtemp(pattern.data()));
    drops = root / "cache" / "drops";
    documents = root / "Documents";
    fs::create_directories(drops);
    fs::create_directories(documents);
  }
  ~DropTableFixture() override { fs::remove_all(root); }

  static fs::path write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  CaptureDrop drop_of(const std::string& id, const std::vector<fs::path>& paths) {
    CaptureDrop drop{id, {}, std::nullopt, std::nullopt, std::nullopt};
    for (const fs::path& path : paths) {
      drop.files.push_back({path.string(), path.filename().string(), 0});
    }
    return drop;
  }
  static std::string text_of(const CommandAnswer& answer) {
    if (auto* bytes = std::get_if<CommandBytes>(&answer)) {
      return std::string(bytes->begin(), bytes->end());
    }
    return "error: " + std::get<CommandError>(answer).text;
  }

  fs::path root;
  fs::path drops;
  fs::path documents;
  DropTable table;
};

TEST_F(DropTableFixture, ReadsOnlyTheFilesOfAnOpenDrop) {
  fs::path image = write(drops / "1-1" / "Image.png", "png bytes");
  fs::path other = write(drops / "1-1" / "other.txt", "secret");
  table.open(drop_of("1-1", {image}), drops / "1-1");
  std::string not_a_file = "error: not a file of this drop";

  EXPECT_EQ(text_of(table.read("1-1", image.string())), "png bytes");
  EXPECT_EQ(text_of(table.read("1-1", image.string() + "/")), "png bytes");
  EXPECT_EQ(text_of(table.read("1-1", (drops / "1-1//Image.png").string())), "png bytes");
  EXPECT_EQ(text_of(table.read("1-1", other.string())), not_a_file);
  EXPECT_EQ(text_of(table.read("1-1", (image / ".." / "Image.png").string())), not_a_file);
  EXPECT_EQ(text_of(table.read("9-9", image.string())), not_a_file);

  table.finish("1-1", {});
  EXPECT_EQ(text_of(table.read("1-1", image.string())), not_a_file);
}

TEST_F(DropTableFixture, RefusesAFileAboveTheReadLimitAndKeepsTheDropOpen) {
  fs::path big = write(drops / "2-1" / "big.bin", std::string(11, 'x'));
  table.open(drop_of("2-1", {big}), drops / "2-1");
  EXPECT_EQ(text_of(table.read("2-1", big.string(), 10)), "error: file too large");
  EXPECT_TRUE(table.is_open("2-1"));
  EXPECT_EQ(text_of(table.read("2-1", big.string(), 11)), std::string(11, 'x'));
  EXPECT_GE(kDropReadLimitBytes, 524'288'000u);
}

TEST_F(DropTableFixture, AnUnreadableFileAnswersTheSystemsErrorText) {
  fs::path gone = write(drops / "3-1" / "gone.txt", "x");
  table.open(drop_of("3-1", {gone}), drops / "3-1");
  fs::remove(gone);
  EXPECT_EQ(text_of(table.read("3-1", gone.string())), "error: No such file or directory");
}

TEST_F(DropTableFixture, EndingADropDeletesOnlyItsOwnUnkeptFilesThenTheEmptyFolder) {
  fs::path mine = write(documents / "notes.txt", "user");
  fs::path image = write(drops / "4-1" / "Image.png", "png");
  table.open(drop_of("4-1", {mine}), drops / "4-0");
  table.open(drop_of("4-2", {image}), drops / "4-1");
  table.finish("4-1", {});
  table.finish("4-2", {});
  EXPECT_TRUE(fs::exists(mine));
  EXPECT_FALSE(fs::exists(image));
  EXPECT_FALSE(fs::exists(drops / "4-1"));

  fs::path kept = write(drops / "4-3" / "Image.png", "png");
  table.open(drop_of("4-3", {kept}), drops / "4-3");
  table.finish("4-3", {kept.string() + "/"});
  EXPECT_TRUE(fs::exists(kept));
  table.finish("4-3", {});
  EXPECT_TRUE(fs::exists(kept)) << "a second end deletes nothing";
}

TEST_F(DropTableFixture, NeverDeletesOutsideTheFolderThroughDotDotOrALink) {
  fs::path precious = write(documents / "x", "keep me");
  fs::path folder = drops / "5-1";
  fs::create_directories(folder);
  fs::create_directory_symlink(documents, folder / "docs");
  fs::create_symlink(precious, folder / "shortcut");
  std::vector<fs::path> stored = {
      folder / ".." / ".." / ".." / "Documents" / "x",  // lexically under the folder's text
      folder / "docs" / "x",                            // through a folder link
      folder / "docs" / ".." / "Documents" / "x",       // ".." after a link
      folder / "shortcut",                              // a link to a user's file
  };
  table.open(drop_of("5-1", stored), folder);
  table.finish("5-1", {});
  EXPECT_TRUE(fs::exists(precious));
  EXPECT_EQ(text_of(read_drop_file(precious, 100)), "keep me");
  EXPECT_FALSE(fs::is_symlink(folder / "shortcut")) << "the link itself goes";
  EXPECT_TRUE(fs::is_symlink(folder / "docs")) << "a folder is never deleted as a file";
}

TEST(DropOutcome, MapsTheOutcomeWordToItsText) {
  EXPECT_EQ(drop_outcome_text("saved"), "Saved to Inbox");
  EXPECT_EQ(drop_outcome_text("empty"), "Nothing to save");
  EXPECT_EQ(drop_outcome_text("failed"), "Could not save");
  EXPECT_EQ(drop_outcome_text("timeout"), "Could not save");
}

}  // namespace
}  // namespace pagewell
