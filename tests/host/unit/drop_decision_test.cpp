#include "core/drops/drop_decision.h"

#include <gtest/gtest.h>

#include <set>

namespace pagewell {
namespace {

// Paths starting "/f" are regular files, "/d" folders.
std::optional<DropFile> fake_file_of(const std::string& path) {
  if (path.starts_with("/f")) {
    return DropFile{path, path.substr(1), 3};
  }
  return std::nullopt;
}

CommandBytes bytes(const char* text) {
  return CommandBytes(text, text + std::char_traits<char>::length(text));
}

TEST(DecideDrop, TakesFilesThenPromisesThenImageThenTextAndLink) {
  struct Case {
    const char* name;
    DragOffer offer = {};
    bool folder_available = true;
    DropPlanKind kind = DropPlanKind::Nothing;
    std::vector<std::string> files = {};
    std::optional<std::string> text = {};
    std::optional<std::string> url = {};
    std::optional<std::string> title = {};
  };
  std::vector<Case> cases = {
      {.name = "two files in order",
       .offer = {.file_paths = {"/f2", "/f1"}},
       .kind = DropPlanKind::Files,
       .files = {"/f2", "/f1"}},
      {.name = "a folder only", .offer = {.file_paths = {"/dir"}}, .kind = DropPlanKind::Nothing},
      {.name = "a folder and text",
       .offer = {.file_paths = {"/dir"}, .text = "note"},
       .kind = DropPlanKind::TextAndLink,
       .text = "note"},
      {.name = "a file and text",
       .offer = {.file_paths = {"/f1"}, .text = "note"},
       .kind = DropPlanKind::Files,
       .files = {"/f1"}},
      {.name = "promised files, one of two written",
       .offer = {.promised_files = 2, .promised_paths = {"/f-promised"}, .png = bytes("png")},
       .kind = DropPlanKind::Promise,
       .files = {"/f-promised"}},
      {.name = "promised files that never came",
       .offer = {.promised_files = 1, .promised_paths = {"/dir"}},
       .kind = DropPlanKind::Promise},
      {.name = "promises without a folder fall through",
       .offer = {.promised_files = 2, .png = bytes("png")},
       .folder_available = false,
       .kind = DropPlanKind::Image},
      {.name = "an image and a link",
       .offer = {.png = bytes("png"), .links = {{"https://e.x", "E"}}},
       .kind = DropPlanKind::Image},
      {.name = "a link only",
       .offer = {.links = {{" https://e.x/a b ", "  The title \n"}}},
       .kind = DropPlanKind::TextAndLink,
       .url = " https://e.x/a b ",
       .title = "The title"},
      {.name = "spaces only", .offer = {.text = " \n\t "}, .kind = DropPlanKind::Nothing},
      {.name = "text is trimmed",
       .offer = {.text = "  hello  "},
       .kind = DropPlanKind::TextAndLink,
       .text = "hello"},
  };
  for (const Case& row : cases) {
    DropPlan plan = decide_drop(row.offer, row.folder_available, fake_file_of);
    EXPECT_EQ(plan.kind, row.kind) << row.name;
    std::vector<std::string> paths;
    for (const DropFile& file : plan.files) {
      paths.push_back(file.path);
    }
    EXPECT_EQ(paths, row.files) << row.name;
    EXPECT_EQ(plan.text, row.text) << row.name;
    EXPECT_EQ(plan.url, row.url) << row.name;
    EXPECT_EQ(plan.title, row.title) << row.name;
  }
}

TEST(DecideDrop, ConvertsTiffOnlyWhenNoPngCame) {
  DropPlan tiff = decide_drop({.tiff = bytes("tiff")}, true, fake_file_of);
  EXPECT_EQ(tiff.kind, DropPlanKind::Image);
  EXPECT_TRUE(tiff.image_is_tiff);
  DropPlan both = decide_drop({.png = bytes("png"), .tiff = bytes("tiff")}, true, fake_file_of);
  EXPECT_FALSE(both.image_is_tiff);
  EXPECT_EQ(both.image, bytes("png"));
}

TEST(PromisedDrop, EndsAtTheLastReportWithTheFilesThatArrived) {
  PromisedDrop drop(2);
  EXPECT_FALSE(drop.report(std::nullopt)) << "one of two failed; still waiting";
  auto files = drop.report(DropFile{"/drops/1-1/a.txt", "a.txt", 1});
  ASSERT_TRUE(files);
  EXPECT_EQ(files->size(), 1u);
  EXPECT_FALSE(drop.finish(true)) << "the watchdog after the end does nothing";
}

TEST(PromisedDrop, TheWatchdogEndsASilentSourceWithNothing) {
  PromisedDrop drop(1);
  auto files = drop.finish(true);
  ASSERT_TRUE(files);
  EXPECT_TRUE(files->empty());
  EXPECT_FALSE(drop.report(DropFile{"/late", "late", 1})) << "a late report emits nothing";
  EXPECT_FALSE(drop.finish(false));
}

}  // namespace
}  // namespace pagewell
