// The page menu's exports in the real host with the real web client, signed in to a real server:
// Markdown files saved through the host's downloads and the page printed. Run by
// e2e/tests/desktop-host-page-export.test.ts, which starts the server, makes the account and runs
// this in a throwaway HOME, whose Downloads folder the files go to; the tests run in order and
// share the signed-in host, whose printing goes to a PDF file of the test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "core/script_literal.h"
#include "host_under_test.h"
#include "page_session.h"
#include "shell/downloads.h"
#include "synthetic_input.h"

namespace pagewell::testing {
namespace {

namespace fs = std::filesystem;

// A title that names a path outside the download folder.
constexpr const char* kTitle = "../x";
constexpr const char* kBody = "Lines worth keeping";

std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) {
    names.insert(entry.path().filename());
  }
  return names;
}

class PageExportInHost : public SignedInHostSuite<PageExportInHost> {
 protected:
  static void SetUpTestSuite() {
    SignedInHostSuite::SetUpTestSuite();
    downloads_ = shell::user_download_folder();
    printed_ = fs::temp_directory_path() / ("pagewell-print-" + std::to_string(getpid())) /
               "printed page.pdf";
    fs::create_directories(printed_.parent_path());
    if (host_) {
      host_->main_window().web_view().print_to_file(printed_);
    }
  }
  static void TearDownTestSuite() {
    SignedInHostSuite::TearDownTestSuite();
    std::error_code ignored;
    fs::remove_all(printed_.parent_path(), ignored);
  }

  void SetUp() override {
    SignedInHostSuite::SetUp();
    // Files are written there: never into a real user's folder.
    const char* home = std::getenv("HOME");
    ASSERT_EQ(downloads_, fs::path(home ? home : "") / "Downloads")
        << "run with a throwaway HOME and no download folder of its own";
  }

  // Opens the page menu and walks to `row` through the More and Export submenus.
  static bool choose_export_row(const std::string& row) {
    HostUnderTest& host = *host_;
    for (const std::string& selector :
         {std::string("[data-testid=\"page-actions\"]"), std::string("[data-row=\"more\"]"),
          std::string("[data-row=\"export\"]"), "[data-row=\"" + row + "\"]"}) {
      if (!wait_for(host,
                    "return !!document.querySelector(" + script_string_literal(selector) + ")",
                    60s) ||
          !click_element(host, selector)) {
        ADD_FAILURE() << "no " << selector << " to click";
        return false;
      }
    }
    return wait_for(host, "return !document.querySelector('[data-testid=\"page-menu\"]')", 60s);
  }

  static inline fs::path downloads_;
  static inline fs::path printed_;
};

TEST_F(PageExportInHost, saves_markdown_exports_under_safe_numbered_names_in_the_download_folder) {
  HostUnderTest& host = *host_;
  ASSERT_TRUE(sign_in_on_screen(host, account_));
  ASSERT_FALSE(open_new_page(host).empty());
  const std::string title_input = "document.querySelector('[data-testid=\"page-title-input\"]')";
  ASSERT_TRUE(click_element(host, "[data-testid=\"page-title-input\"]"));
  ASSERT_TRUE(wait_for(host, "return document.activeElement === " + title_input, 60s));
  type_text(host.main_window(), kTitle);
  ASSERT_TRUE(
      wait_for(host, "return " + title_input + ".value === " + script_string_literal(kTitle), 60s));
  ASSERT_TRUE(click_into_editor(host, ":first-child"));
  type_text(host.main_window(), kBody);
  ASSERT_TRUE(wait_for(host,
                       "return document.querySelector('[data-testid=\"page-editor\"]')"
                       "?.textContent.includes(" +
                           script_string_literal(kBody) + ")",
                       60s));

  fs::path first = downloads_ / "x.md";
  fs::path second = downloads_ / "x (1).md";
  auto holds_page = [](const fs::path& file) {
    return read_bytes(file).find(kBody) != std::string::npos;
  };
  ASSERT_TRUE(choose_export_row("export-md"));
  ASSERT_TRUE(pump_until([&] { return holds_page(first); }, 60s))
      << "no export at " << first << "; the folder holds "
      << ::testing::PrintToString(names_in(downloads_));
  ASSERT_TRUE(choose_export_row("export-md"));
  ASSERT_TRUE(pump_until([&] { return holds_page(second); }, 60s))
      << "no second export at " << second;
  EXPECT_TRUE(holds_page(first)) << "the first export was overwritten";
  // Nothing else was written, in the folder or above it.
  EXPECT_EQ(names_in(downloads_), (std::set<std::string>{"x.md", "x (1).md"}));
  EXPECT_FALSE(fs::exists(downloads_.parent_path() / "x.md"));
  save_screenshot("desktop-page-export.png");
}

TEST_F(PageExportInHost, prints_the_page_when_exporting_it_as_pdf) {
  ASSERT_FALSE(names_in(downloads_).empty()) << "needs the page made by the test before";
  ASSERT_TRUE(choose_export_row("export-pdf"));
  // The file is written as the pages are drawn; a PDF is whole once its trailer is in.
  bool printed = pump_until(
      [&] {
        std::string pdf = read_bytes(printed_);
        return pdf.starts_with("%PDF-") && pdf.find("%%EOF") != std::string::npos;
      },
      60s);
  EXPECT_TRUE(printed) << "nothing printed to " << printed_ << " (" << read_bytes(printed_).size()
                       << " bytes)";
  // Printing saves nothing into the download folder.
  EXPECT_EQ(names_in(downloads_).size(), 2u);
}

}  // namespace
}  // namespace pagewell::testing
