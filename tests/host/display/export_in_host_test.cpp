// Scheduled backups in the real host with the real web client, signed in to a real server. Run by
// e2e/tests/desktop-host-export.test.ts, which starts the server, makes the account and runs this
// in a throwaway HOME, whose Documents folder the backups go to; the tests run in order and share
// the signed-in host.
#include <glib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "host_under_test.h"
#include "page_session.h"

namespace pagewell::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The scheduler's first check comes a minute after the notes window opens; a busy machine gets
// three more.
constexpr auto kFirstBackup = 240s;

fs::path backup_folder() {
  return fs::path(g_get_home_dir()) / "Documents" / "Pagewell Backups";
}

// The finished backups in the folder; partial files are hidden and end in ".partial".
std::vector<fs::path> finished_backups() {
  std::vector<fs::path> found;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(backup_folder(), ignored)) {
    std::string name = entry.path().filename();
    if (name.rfind("Pagewell Backup ", 0) == 0 && entry.path().extension() == ".zip") {
      found.push_back(entry.path());
    }
  }
  return found;
}

// Python's zipfile checks every entry's CRC and reads the manifest: an independent reader.
nlohmann::json read_archive(const fs::path& archive) {
  g_autofree gchar* quoted = g_shell_quote(archive.c_str());
  std::string command =
      "python3 -c 'import json, sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "bad = z.testzip()\n"
      "print(json.dumps({\"bad\": bad, \"names\": z.namelist(), "
      "\"manifest\": json.loads(z.read(\"manifest.json\"))}))' " +
      std::string(quoted);
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    return nullptr;
  }
  std::string out;
  char buffer[4096];
  while (size_t read = fread(buffer, 1, sizeof buffer, pipe)) {
    out.append(buffer, read);
  }
  pclose(pipe);
  return nlohmann::json::parse(out, nullptr, false);
}

class ExportInHost : public SignedInHostSuite<ExportInHost> {
 protected:
  void SetUp() override {
    SignedInHostSuite::SetUp();
    // Backups are written there: never into a real user's folder.
    ASSERT_EQ(std::string(g_get_home_dir()).rfind(fs::temp_directory_path().string(), 0), 0u)
        << "run with a throwaway HOME (e2e/tests/desktop-host-export.test.ts does)";
  }
  static inline std::string page_id_;
};

TEST_F(ExportInHost, signs_in_and_makes_a_page) {
  HostUnderTest& host = *host_;
  ASSERT_TRUE(sign_in_on_screen(host, account_));
  page_id_ = open_new_page(host);
  ASSERT_FALSE(page_id_.empty());
}

TEST_F(ExportInHost, with_backups_on_the_first_check_leaves_a_valid_archive_listing_the_pages) {
  HostUnderTest& host = *host_;
  ASSERT_FALSE(page_id_.empty());
  nlohmann::json config =
      answer_of(host,
                "localStorage.setItem('pgw:feature:workspaceExport', 'on');"
                "return await window.__PAGEWELL_BRIDGE__.invoke('backup_config_set', "
                "{patch: {enabled: true}});");
  ASSERT_TRUE(config.is_object() && config["enabled"] == true) << config;
  // The scheduler starts with the window's shell, so its first check comes a minute after this.
  answer_of(host, "setTimeout(() => location.reload(), 0); return true;");

  ASSERT_TRUE(pump_until([] { return !finished_backups().empty(); }, kFirstBackup))
      << "no backup in " << backup_folder();
  std::vector<fs::path> backups = finished_backups();
  ASSERT_EQ(backups.size(), 1u);
  nlohmann::json archive = read_archive(backups[0]);
  ASSERT_TRUE(archive.is_object()) << "python3 could not read " << backups[0];
  EXPECT_TRUE(archive["bad"].is_null()) << archive["bad"];
  EXPECT_EQ(archive["manifest"]["format"], "pagewell-export");
  bool listed = false;
  for (const auto& page : archive["manifest"]["pages"]) {
    listed = listed || page["id"] == page_id_;
  }
  EXPECT_TRUE(listed) << archive["manifest"]["pages"];
  EXPECT_EQ(archive["names"].back(), "manifest.json");

  nlohmann::json after =
      answer_of(host, "return await window.__PAGEWELL_BRIDGE__.invoke('backup_config_get');");
  EXPECT_TRUE(after["lastBackupAt"].is_number()) << after;
  EXPECT_TRUE(after["lastError"].is_null()) << after;
}

// Clicks the button with this text inside the element the selector names.
bool click_button(HostUnderTest& host, const std::string& within, const std::string& text) {
  return answer_of(host, "const button = [...(document.querySelector('" + within +
                             "')?.querySelectorAll('button') ?? [])].find((b) => "
                             "b.textContent.trim() === '" +
                             text + "'); button?.click(); return !!button;") == true;
}

TEST_F(ExportInHost, back_up_now_in_settings_leaves_another_backup_and_its_summary) {
  HostUnderTest& host = *host_;
  ASSERT_TRUE(wait_for(host, "return !!document.querySelector('[data-testid=\"sidebar\"]')", 60s));
  size_t before = finished_backups().size();
  answer_of(host,
            "window.dispatchEvent(new KeyboardEvent('keydown', {key: ',', code: 'Comma', "
            "ctrlKey: true, bubbles: true, cancelable: true})); return true;");
  ASSERT_TRUE(
      wait_for(host, "return !!document.querySelector('[data-section-entry=\"export\"]')", 30s))
      << "no Export section in the settings window";
  ASSERT_TRUE(click_element(host, "[data-section-entry=\"export\"]"));
  ASSERT_TRUE(
      wait_for(host, "return !!document.querySelector('[data-testid=\"backup-group\"]')", 30s));
  // Backup names carry the second, and the host never writes over a backup: the press waits
  // until the scheduled backup's second is over.
  ASSERT_TRUE(
      wait_for(host,
               "const view = await window.__PAGEWELL_BRIDGE__.invoke('backup_config_get');"
               "return Math.floor(Date.now() / 1000) > Math.floor(view.lastBackupAt / 1000);",
               10s));
  ASSERT_TRUE(click_button(host, "[data-testid=\"backup-footer\"]", "Back up now"));

  ASSERT_TRUE(pump_until([&] { return finished_backups().size() == before + 1; }, 120s))
      << "no new backup in " << backup_folder() << "; the group says "
      << answer_of(host,
                   "return document.querySelector('[data-testid=\"backup-group\"]')"
                   "?.textContent ?? null");
  ASSERT_TRUE(wait_for(host,
                       "return /^Exported \\d+ pages? \\(/.test(document.querySelector("
                       "'[data-testid=\"backup-result\"]')?.textContent ?? '')",
                       30s))
      << answer_of(host,
                   "return document.querySelector('[data-testid=\"backup-footer\"]')"
                   "?.textContent ?? null");
  EXPECT_TRUE(answer_of(host,
                        "return document.querySelector('[data-testid=\"backup-footer\"]')"
                        ".textContent.includes('Last backup: ')") == true);

  // The desktop group's switches write the device's preferences, which the host follows. The
  // row is scrolled to the middle first: a real click needs it on screen.
  const std::string kNotchSwitch = "[data-testid=\"settings-row-notch-panel\"] [role=\"switch\"]";
  ASSERT_TRUE(click_element(host, "[data-section-entry=\"preferences\"]"));
  ASSERT_TRUE(wait_for(
      host, "return !!document.querySelector('[data-testid=\"desktop-app-settings\"]')", 30s));
  answer_of(host,
            "document.querySelector('[data-testid=\"settings-row-notch-panel\"]')"
            ".scrollIntoView({block: 'center'}); return true;");
  ASSERT_TRUE(click_element(host, kNotchSwitch));
  EXPECT_TRUE(wait_for(host, "return localStorage.getItem('pgw:notch-panel') === '0'", 10s))
      << answer_of(host, "return localStorage.getItem('pgw:notch-panel')");
  ASSERT_TRUE(click_element(host, kNotchSwitch));
  EXPECT_TRUE(wait_for(host, "return localStorage.getItem('pgw:notch-panel') === null", 10s));
}

}  // namespace
}  // namespace pagewell::testing
