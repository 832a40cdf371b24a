#include "core/dock_corners.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "core/command_table.h"
#include "core/surface_commands.h"

namespace pagewell {
namespace {

// A desktop with corner preferences of its own, recording every change.
class FakeDock : public DockCorners {
 public:
  DockRead read(const std::string& key) override {
    auto found = values.find(key);
    return found == values.end() ? std::optional<std::int64_t>{} : found->second;
  }
  std::optional<std::string> write(const DockWrite& change) override {
    writes.push_back(change);
    if (change.value) {
      values[change.key] = *change.value;
    } else {
      values.erase(change.key);
    }
    return std::nullopt;
  }
  std::optional<std::string> restart() override {
    ++restarts;
    return std::nullopt;
  }
  std::map<std::string, std::int64_t> values;
  std::vector<DockWrite> writes;
  int restarts = 0;
};

std::filesystem::path fresh_folder() {
  auto folder =
      std::filesystem::path(testing::TempDir()) /
      ("dock-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::filesystem::remove_all(folder);
  return folder;
}

class DockCornersTest : public ::testing::Test {
 protected:
  DockCornersTest() { register_dock_corner_commands(table, claims); }
  void SetUp() override { testing::internal::CaptureStderr(); }
  void TearDown() override {
    testing::internal::GetCapturedStderr();
    std::filesystem::remove_all(folder);
  }
  CommandAnswer call(const std::string& name, nlohmann::json args) {
    return table.find(name)->body(CommandCall{name, std::move(args), {}, {}, "main"});
  }
  nlohmann::json saved_file() const {
    std::ifstream in(folder / "macos-hot-corners.json");
    return nlohmann::json::parse(in);
  }
  static nlohmann::json answer(const CommandAnswer& a) { return std::get<nlohmann::json>(a); }

  std::filesystem::path folder = fresh_folder();
  FakeDock dock;
  DockCornerClaims claims{dock, folder};
  CommandTable table;
};

TEST_F(DockCornersTest, ClaimSavesAndClearsAndRestorePutsTheSettingBack) {
  dock.values = {{"wvous-bl-corner", 2}, {"wvous-bl-modifier", 0}};
  EXPECT_EQ(answer(call("hot_corner_macos_action", nlohmann::json::object())), 2);
  EXPECT_EQ(answer(call("hot_corner_claim", {{"corner", "bottom-left"}})), nullptr);
  EXPECT_EQ(saved_file(), (nlohmann::json{{"bl", {{"corner", 2}, {"modifier", 0}}}}));
  EXPECT_EQ(dock.values, (std::map<std::string, std::int64_t>{{"wvous-bl-corner", 0},
                                                              {"wvous-bl-modifier", 0}}));
  EXPECT_EQ(dock.restarts, 1);

  EXPECT_EQ(answer(call("hot_corner_claim", {{"corner", "BOTTOM-RIGHT"}})), nullptr)
      << "any other text is bottom-left; a second claim keeps the first saved setting";
  EXPECT_EQ(saved_file()["bl"]["corner"], 2);

  EXPECT_EQ(answer(call("hot_corner_restore", {{"corner", "left"}})), true);
  EXPECT_EQ(dock.values["wvous-bl-corner"], 2);
  EXPECT_EQ(saved_file(), nlohmann::json::object());
  EXPECT_EQ(answer(call("hot_corner_restore", {{"corner", "left"}})), false);
  EXPECT_EQ(dock.restarts, 3) << "nothing saved, no restart";
}

TEST_F(DockCornersTest, ACornerNeverSetIsSavedAsNullsAndRestoredByDeletingItsKeys) {
  call("hot_corner_claim", {{"corner", "bottom-right"}});
  EXPECT_EQ(saved_file()["br"], (nlohmann::json{{"corner", nullptr}, {"modifier", nullptr}}));
  dock.writes.clear();
  EXPECT_EQ(answer(call("hot_corner_restore", {{"corner", "bottom-right"}})), true);
  EXPECT_EQ(dock.writes, (std::vector<DockWrite>{{"wvous-br-corner", std::nullopt},
                                                 {"wvous-br-modifier", std::nullopt}}));
  EXPECT_TRUE(dock.values.empty());
}

TEST_F(DockCornersTest, ACorruptSavedFileFailsClaimAndRestoreWithItsPathAndChangesNothing) {
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "macos-hot-corners.json") << "{\"bl\": ";
  for (const char* command : {"hot_corner_claim", "hot_corner_restore"}) {
    auto reply = call(command, {{"corner", "bottom-left"}});
    ASSERT_TRUE(std::holds_alternative<CommandError>(reply)) << command;
    EXPECT_EQ(std::get<CommandError>(reply).text.rfind(claims.path().string() + ": ", 0), 0u)
        << std::get<CommandError>(reply).text;
  }
  EXPECT_TRUE(dock.writes.empty());
  EXPECT_TRUE(std::holds_alternative<CommandError>(call("hot_corner_claim", {{"corner", 3}})));
}

TEST(NullDockCorners, AnswersAsADesktopWithoutCornerActions) {
  auto folder = fresh_folder();
  NullDockCorners dock;
  DockCornerClaims claims(dock, folder);
  testing::internal::CaptureStderr();
  EXPECT_EQ(claims.action("bl"), std::nullopt);
  EXPECT_EQ(claims.restore("bl"), (std::variant<bool, std::string>{false}));
  EXPECT_EQ(claims.claim("bl"), std::nullopt);
  EXPECT_EQ(claims.restore("bl"), (std::variant<bool, std::string>{true}));
  testing::internal::GetCapturedStderr();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace pagewell
