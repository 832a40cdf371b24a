/*
 * Drives the backup and archive commands from page scripts in a real host, then checks the files,
 * dialogs and log lines they leave behind. Small helpers build the script texts, list leftover
 * partial files, find an open chooser and capture standard error. The tests share one temporary
 * home directory, which main sets up before any of them runs, so each test uses a backup stamp of
 * its own or cancels before saving.
 */
#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host_under_test.h"

namespace pagewell::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kInvoke = "window.__PAGEWELL_BRIDGE__.invoke";

// A script body that settles an invoke into {ok, value}.
std::string settle(const std::string& call) {
  // A rejection becomes an ordinary value, so a test can compare it with the expected answer
  // instead of seeing the whole script fail.
  return "try { return {ok: true, value: await " + call +
         "}; } catch (error) { return {ok: false, value: String(error)}; }";
}

// Starts an invoke whose answer waits for a dialog; `collect` later reads it.
std::string start(const std::string& slot, const std::string& call) {
  // Returns true at once and parks the promise on window. Awaiting it here would leave the test
  // stuck, since the test itself must answer the dialog before the promise settles.
  return "window." + slot + " = (async () => { " + settle(call) + " })(); return true;";
}

std::string collect(const std::string& slot) {
  return "return await window." + slot + ";";
}

std::string read_file(const fs::path& path) {
  // Binary mode keeps each byte as it is; a file that can't be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

fs::path documents() {
  return fs::path(g_get_home_dir()) / "Documents";
}

fs::path backup_folder() {
  return documents() / "Pagewell Backups";
}

// The partial files under a folder, by name.
std::vector<std::string> partials_in(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  // With the error code, a folder that does not exist gives an empty list instead of an exception.
  for (const auto& entry : fs::directory_iterator(folder, ignored)) {
    if (entry.path().extension() == ".partial") {
      names.push_back(entry.path().filename());
    }
  }
  return names;
}

// Returns the last visible chooser among the toplevels, or null when there is none, so it can be
// polled. Only the list is freed; the widgets stay owned by GTK.
GtkWidget* open_file_chooser() {
  GtkWidget* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item; item = item->next) {
    auto* widget = GTK_WIDGET(item->data);
    if (GTK_IS_FILE_CHOOSER_DIALOG(widget) && gtk_widget_get_visible(widget)) {
      found = widget;
    }
  }
  g_list_free(windows);
  return found;
}

// Captures what the host writes to the standard error stream while it lives.
class StderrCapture {
 public:
  StderrCapture()
      : file_(fs::temp_directory_path() / ("pagewell-stderr-" + std::to_string(getpid()))) {
    // The duplicate keeps the real stream reachable. After dup2 the descriptor of standard error
    // holds the file open by itself, so the FILE can be closed.
    saved_ = dup(STDERR_FILENO);
    FILE* target = std::fopen(file_.c_str(), "w");
    dup2(fileno(target), STDERR_FILENO);
    std::fclose(target);
  }
  ~StderrCapture() {
    restore();
    fs::remove(file_);
  }
  // Ends the capture before reading; whatever is written afterwards goes to the real stream.
  std::string text() {
    restore();
    return read_file(file_);
  }

 private:
  void restore() {
    // Both text() and the destructor come here, so -1 marks the stream as already restored and the
    // second call does nothing.
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
      saved_ = -1;
    }
  }
  fs::path file_;
  int saved_ = -1;
};

// The byte pattern depends on the part as well as the offset, so parts that were swapped, repeated
// or lost would show. Byte 1 of part 2, for instance, is 7 + 26 = 33.
TEST(BackupStreaming, main_streams_five_raw_mebibytes_into_a_backup_with_the_same_bytes) {
  HostUnderTest host;
  ASSERT_TRUE(host.wait_for_loads(1));
  json result = evaluate(host, R"(
    const invoke = window.__PAGEWELL_BRIDGE__.invoke;
    const id = await invoke("backup_begin", {stamp: "2025-03-05 090407"});
    for (let part = 0; part < 5; part++) {
      const bytes = new Uint8Array(1 << 20);
      for (let i = 0; i < bytes.length; i++) bytes[i] = (i * 7 + part * 13) & 255;
      await invoke("archive_write", bytes, {headers: {"x-archive-id": String(id)}});
    }
    return await invoke("archive_finish", {id, unavailable: 0});
  )");
  // canonical() throws for a missing path, so this has to follow the finished backup that creates
  // the folder.
  fs::path expected_path = fs::canonical(backup_folder()) / "Pagewell Backup 2025-03-05 090407.zip";
  EXPECT_EQ(result["path"], expected_path.string());
  std::string bytes = read_file(expected_path);
  ASSERT_EQ(bytes.size(), std::size_t{5} << 20);
  bool same = true;
  for (std::size_t at = 0; at < bytes.size() && same; ++at) {
    // The high bits give the part and the low 20 bits the offset in it: 2097153 is part 2, offset
    // 1.
    std::size_t part = at >> 20;
    std::size_t i = at & ((1 << 20) - 1);
    same = static_cast<unsigned char>(bytes[at]) == ((i * 7 + part * 13) & 255);
  }
  EXPECT_TRUE(same);
  EXPECT_TRUE(partials_in(backup_folder()).empty());
}

TEST(BackupStreaming, the_notch_window_is_not_allowed_any_backup_or_archive_command) {
  HostUnderTest host;
  ASSERT_TRUE(host.wait_for_loads(1));
  WindowConfig config;
  config.label = "notch";
  config.url = "index.html";
  shell::Window& notch = host.application().create_window(config, {});
  bool loaded = false;
  // Added before the load is started, so its Finished event can't be missed.
  notch.web_view().add_page_load_observer([&](shell::PageLoadEvent event, const std::string&) {
    loaded = loaded || event == shell::PageLoadEvent::Finished;
  });
  notch.web_view().load_app_path("index.html");
  ASSERT_TRUE(pump_until([&] { return loaded; }, 60s));

  std::optional<shell::ScriptResult> answer;
  // The calls must come from the notch page itself, as the refusal depends on the calling window.
  // Empty arguments are enough, because the expected answer is the refusal and not a complaint
  // about arguments.
  notch.web_view().run_script(R"(
    const invoke = window.__PAGEWELL_BRIDGE__.invoke;
    const answers = [];
    for (const name of ["backup_config_get", "backup_config_set", "backup_pick_folder",
        "backup_reset_folder", "backup_reveal", "backup_begin", "backup_failed",
        "archive_save_begin", "archive_finish", "archive_abort"]) {
      try { await invoke(name, {}); answers.push("answered"); } catch (e) { answers.push(e); }
    }
    try {
      await invoke("archive_write", new Uint8Array([1]), {headers: {"x-archive-id": "1"}});
      answers.push("answered");
    } catch (e) { answers.push(e); }
    return answers;
  )",
                              [&](shell::ScriptResult result) { answer = std::move(result); });
  ASSERT_TRUE(pump_until([&] { return answer.has_value(); }, 60s));
  ASSERT_TRUE(answer->ok) << answer->value;
  // Ten names from the loop and the separate archive_write make 11 refusals.
  EXPECT_EQ(json::parse(answer->value), json(std::vector<std::string>(11, "not allowed")));
  EXPECT_FALSE(fs::exists(backup_folder() / "x"));
}

TEST(BackupStreaming, a_reload_of_main_mid_stream_removes_the_partial_and_logs_once) {
  HostUnderTest host;
  ASSERT_TRUE(host.wait_for_loads(1));
  evaluate(host, R"(
    const invoke = window.__PAGEWELL_BRIDGE__.invoke;
    const id = await invoke("backup_begin", {stamp: "2025-04-01 120000"});
    await invoke("archive_write", new Uint8Array(1000), {headers: {"x-archive-id": String(id)}});
    return id;
  )");
  // Proves that the stream is really open; without this the later check for no partials could pass
  // for nothing.
  ASSERT_EQ(partials_in(backup_folder()).size(), 1u);
  std::string log;
  {
    StderrCapture capture;
    // The first load discards the open archive; the second finds none and must not log the line
    // again.
    ASSERT_TRUE(host.load("index.html"));
    ASSERT_TRUE(host.load("index.html"));
    log = capture.text();
  }
  EXPECT_TRUE(partials_in(backup_folder()).empty());
  std::string line = "[pagewell] backup: discarded the open archives of the old page\n";
  auto first = log.find(line);
  EXPECT_NE(first, std::string::npos) << log;
  // If the line was never found, first + 1 wraps round to 0 and this search fails to find it too,
  // so only the check above reports.
  EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
}

TEST(BackupStreaming, both_real_choosers_open_on_main_and_cancel) {
  HostUnderTest host;
  ASSERT_TRUE(host.wait_for_loads(1));
  host.main_window().show();
  json before = evaluate(host, "return await " + kInvoke + "('backup_config_get');");

  evaluate(host, start("picked", kInvoke + "('backup_pick_folder')"));
  GtkWidget* chooser = nullptr;
  ASSERT_TRUE(pump_until([&] { return (chooser = open_file_chooser()) != nullptr; }, 60s));
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(chooser)), "Choose a folder for backups");
  EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(chooser)), host.main_window().native());
  EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(chooser)),
            GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
  save_screenshot("backup-folder-chooser.png");
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
  // Cancelling the folder chooser answers with the configuration as it was before.
  EXPECT_EQ(evaluate(host, collect("picked")), (json{{"ok", true}, {"value", before}}));

  evaluate(host, start("saved", kInvoke + "('archive_save_begin', {name: 'Notes.zip'})"));
  ASSERT_TRUE(pump_until([&] { return (chooser = open_file_chooser()) != nullptr; }, 60s));
  EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(chooser)), GTK_FILE_CHOOSER_ACTION_SAVE);
  EXPECT_TRUE(gtk_file_chooser_get_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser)));
  g_autofree char* name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(chooser));
  EXPECT_STREQ(name, "Notes.zip");
  save_screenshot("export-save-chooser.png");
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
  // Cancelling the save chooser is a success with a null value, not an error, and leaves no
  // partial file.
  EXPECT_EQ(evaluate(host, collect("saved")), (json{{"ok", true}, {"value", nullptr}}));
  EXPECT_TRUE(partials_in(documents()).empty());
}

}  // namespace
}  // namespace pagewell::testing

// The backup folder lives in Documents under HOME, so every run gets a home of its own before
// GLib reads the user's folders.
int main(int argc, char** argv) {
  std::string pattern = (std::filesystem::temp_directory_path() / "pagewell-home-XXXXXX").string();
  // mkdtemp replaces the X's in place, so from here on pattern holds the path of the new
  // directory.
  if (!mkdtemp(pattern.data())) {
    return 1;
  }
  setenv("HOME", pattern.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (pattern + "/.config").c_str(), 1);
  // Keeps the choosers as GTK dialogs inside this process, where open_file_chooser can find them.
  setenv("GTK_USE_PORTAL", "0", 1);
  testing::InitGoogleTest(&argc, argv);
  int status = RUN_ALL_TESTS();
  std::error_code ignored;
  // With the error code, a failed cleanup neither throws nor changes the test status.
  std::filesystem::remove_all(pattern, ignored);
  return status;
}
