// Settings › Import in the real host with the real web client, signed in to a real server: the
// Markdown card's file chooser is the host's, answered here with a file the test writes. Run by
// e2e/tests/desktop-host-import.test.ts, which starts the server and makes the account.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "host_under_test.h"
#include "page_session.h"

namespace pagewell::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ImportInHost : public SignedInHostSuite<ImportInHost> {
 protected:
  static void SetUpTestSuite() {
    SignedInHostSuite::SetUpTestSuite();
    files_ = fs::temp_directory_path() / ("pagewell-import-" + std::to_string(getpid()));
    fs::create_directories(files_);
  }
  static void TearDownTestSuite() {
    SignedInHostSuite::TearDownTestSuite();
    std::error_code ignored;
    fs::remove_all(files_, ignored);
  }
  static inline fs::path files_;
};

TEST_F(ImportInHost, imports_a_markdown_file_chosen_in_the_host_chooser) {
  HostUnderTest& host = *host_;
  ASSERT_TRUE(sign_in_on_screen(host, account_));
  fs::path note = files_ / "Tide table.md";
  std::ofstream(note) << "# Tide table\n\nHigh water at *six*.\n\n- Low water at noon\n";
  auto chooser = std::make_shared<GivenPathsChooser>(std::vector<std::string>{note.string()});
  host.main_window().web_view().set_file_chooser(chooser);

  answer_of(host,
            "window.dispatchEvent(new KeyboardEvent('keydown', {key: ',', code: 'Comma', "
            "ctrlKey: true, bubbles: true, cancelable: true})); return true;");
  ASSERT_TRUE(
      wait_for(host, "return !!document.querySelector('[data-section-entry=\"import\"]')", 30s))
      << "no Import section in the settings window";
  ASSERT_TRUE(click_element(host, "[data-section-entry=\"import\"]"));
  const std::string kCard = "[data-testid=\"import-card-markdown\"]";
  ASSERT_TRUE(wait_for(host, "return !!document.querySelector('" + kCard + "')", 30s));
  ASSERT_TRUE(click_element(host, kCard));

  const std::string kResult =
      "return document.querySelector('[data-testid=\"settings-modal\"]')?.textContent ?? null";
  ASSERT_TRUE(wait_for(host,
                       "return !!document.querySelector('[data-testid=\"import-result\"]')"
                       "?.textContent.includes('Imported 1 page.')",
                       60s))
      << "the settings window says " << answer_of(host, kResult);
  ASSERT_EQ(chooser->asked.size(), 1u);
  EXPECT_TRUE(chooser->asked[0].multiple);
  const auto& types = chooser->asked[0].mime_types;
  EXPECT_NE(std::find(types.begin(), types.end(), "text/markdown"), types.end());
  EXPECT_EQ(std::find(types.begin(), types.end(), "application/zip"), types.end());
  save_screenshot("desktop-import-done.png");

  // One page is its own root, so Open shows the imported page itself.
  ASSERT_TRUE(answer_of(host,
                        "const button = [...document.querySelectorAll("
                        "'[data-testid=\"import-result\"] button')].find((b) => "
                        "b.textContent.trim() === 'Open'); button?.click(); return !!button;") ==
              true);
  ASSERT_TRUE(wait_for(host,
                       "return !document.querySelector('[data-testid=\"settings-modal\"]') && "
                       "document.querySelector('[data-testid=\"page-title-input\"]')?.value === "
                       "'Tide table' && !!document.querySelector('[data-testid=\"page-editor-"
                       "ready\"]')",
                       60s))
      << "the page shows " << answer_of(host, "return location.pathname");
  nlohmann::json blocks =
      answer_of(host,
                "return [...document.querySelector('[data-testid=\"page-editor\"]').children]"
                ".map((b) => b.tagName.toLowerCase() + ':' + b.textContent)");
  EXPECT_EQ(blocks, nlohmann::json::parse(R"(["p:High water at six.", "ul:Low water at noon"])"))
      << blocks;
  EXPECT_TRUE(
      answer_of(host, "return !!document.querySelector('[data-testid=\"page-editor\"] em')") ==
      true);
}

}  // namespace
}  // namespace pagewell::testing
