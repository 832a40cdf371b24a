// Media blocks in the real host with the real web client, signed in to a real server: the host's
// file chooser, its downloads and the microphone. Run by e2e/tests/desktop-host-media.test.ts,
// which starts the server, makes the account and runs this in a throwaway HOME, whose Downloads
// folder the downloads go to; the tests run in order and share the signed-in host, whose pages
// get WebKit's mock microphone.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/script_literal.h"
#include "drag_source.h"
#include "host_under_test.h"
#include "page_session.h"
#include "shell/downloads.h"
#include "shell/file_chooser.h"
#include "synthetic_input.h"

namespace pagewell::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPictureName = "sunrise.png";

std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 320 x 200 picture of one colour, written as PNG.
fs::path write_picture(const fs::path& folder) {
  fs::path file = folder / kPictureName;
  GdkPixbuf* pixels = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 320, 200);
  gdk_pixbuf_fill(pixels, 0xE0803000);
  gdk_pixbuf_save(pixels, file.c_str(), "png", nullptr, nullptr);
  g_object_unref(pixels);
  return file;
}

std::string block_state(const std::string& kind) {
  return "return document.querySelector('[data-testid=\"media-" + kind +
         "\"]')?.dataset.state ?? null;";
}

class MediaInHost : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    account_ = account_from_environment();
    if (!account_.complete()) {
      return;
    }
    downloads_ = shell::user_download_folder();
    files_ = fs::temp_directory_path() / ("pagewell-media-" + std::to_string(getpid()));
    fs::create_directories(files_);
    host_ = std::make_unique<HostUnderTest>(HostSettings{account_.server_url, false, true});
  }
  static void TearDownTestSuite() {
    host_.reset();
    std::error_code ignored;
    fs::remove_all(files_, ignored);
  }

  void SetUp() override {
    ASSERT_TRUE(host_) << "set PAGEWELL_SERVER_URL, PAGEWELL_TEST_EMAIL and "
                          "PAGEWELL_TEST_PASSWORD (e2e/tests/desktop-host-media.test.ts does)";
    // Files are written there: never into a real user's folder.
    const char* home = std::getenv("HOME");
    ASSERT_EQ(downloads_, fs::path(home ? home : "") / "Downloads")
        << "run with a throwaway HOME and no download folder of its own";
  }

  // Types a slash command into the editor's last block and picks its entry.
  static bool run_slash_command(const std::string& command) {
    HostUnderTest& host = *host_;
    if (!activate_window(host.main_window()) || !click_into_editor(host, ":last-child")) {
      return false;
    }
    type_text(host.main_window(), "/" + command);
    // Keys reach the page on a queue of their own; the first one typed goes nowhere unless the
    // click has focused the editor, so the menu is only trusted once the whole query is in.
    std::string typed =
        "return document.querySelector('[data-testid=\"page-editor\"]')"
        "?.lastElementChild?.textContent === " +
        script_string_literal("/" + command) + ";";
    if (!wait_for(host, typed, 60s)) {
      return false;
    }
    // The menu slides in, so a click could land beside its entry; Enter picks the best match.
    std::string item = "[data-testid=\"slash-item-" + command + "\"]";
    if (!wait_for(host, "return !!document.querySelector(" + script_string_literal(item) + ")",
                  60s)) {
      return false;
    }
    press_key(host.main_window(), GDK_KEY_Return);
    return true;
  }

  static TestAccount account_;
  static std::unique_ptr<HostUnderTest> host_;
  static fs::path downloads_;
  static fs::path files_;
};

TestAccount MediaInHost::account_;
std::unique_ptr<HostUnderTest> MediaInHost::host_;
fs::path MediaInHost::downloads_;
fs::path MediaInHost::files_;

TEST_F(MediaInHost, adds_a_picture_chosen_in_the_host_chooser_and_uploads_it) {
  HostUnderTest& host = *host_;
  ASSERT_TRUE(sign_in_on_screen(host, account_));
  ASSERT_FALSE(open_new_page(host).empty());
  auto chooser =
      std::make_shared<GivenPathsChooser>(std::vector<std::string>{write_picture(files_).string()});
  host.main_window().web_view().set_file_chooser(chooser);

  ASSERT_TRUE(run_slash_command("image"));
  ASSERT_TRUE(pump_until([&] { return answer_of(host, block_state("image")) == "ready"; }, 60s))
      << "the picture did not upload: " << answer_of(host, block_state("image"));
  ASSERT_EQ(chooser->asked.size(), 1u);
  EXPECT_TRUE(chooser->asked[0].multiple);
  const auto& types = chooser->asked[0].mime_types;
  EXPECT_NE(std::find(types.begin(), types.end(), "image/png"), types.end());
  EXPECT_EQ(std::find(types.begin(), types.end(), "video/mp4"), types.end());
  std::string width =
      "return document.querySelector('[data-testid=\"media-image\"] img')?.naturalWidth ?? 0;";
  EXPECT_TRUE(pump_until([&] { return answer_of(host, width) == 320; }, 60s))
      << "the picture shows " << answer_of(host, width) << " pixels wide";
  save_screenshot("desktop-media-picture.png");
}

TEST_F(MediaInHost, saves_a_download_into_the_download_folder_without_overwriting) {
  HostUnderTest& host = *host_;
  ASSERT_EQ(answer_of(host, block_state("image")), "ready") << "needs the picture added before";
  // A file of the same name is there already and must stay as it is.
  fs::create_directories(downloads_);
  std::ofstream(downloads_ / kPictureName) << "kept";

  ASSERT_TRUE(click_element(host, "[data-testid=\"media-image\"]"));
  ASSERT_TRUE(click_element(host, "[data-testid=\"media-image\"] button[aria-label=\"Download\"]"));
  fs::path saved = downloads_ / "sunrise (1).png";
  std::string expected = read_bytes(files_ / kPictureName);
  bool arrived = pump_until([&] { return read_bytes(saved) == expected; }, 60s);
  EXPECT_TRUE(arrived) << "nothing complete at " << saved;
  EXPECT_EQ(read_bytes(downloads_ / kPictureName), "kept");
}

// Whether this WebKit can record the microphone at all: its MediaRecorder needs GStreamer's
// transcoder, which some builds of WebKitGTK leave out.
constexpr const char* kCanRecordScript = R"js(
  const stream = await navigator.mediaDevices.getUserMedia({ audio: true });
  try {
    const recorder = new MediaRecorder(stream);
    recorder.start();
    recorder.stop();
    return true;
  } catch {
    return false;
  } finally {
    stream.getTracks().forEach((track) => track.stop());
  }
)js";

constexpr const char* kMessagesScript =
    "return [...document.querySelectorAll('[role=\"status\"], [role=\"alert\"]')]"
    ".map((node) => node.textContent).join(' | ');";

TEST_F(MediaInHost, records_a_voice_memo_into_an_audio_block_or_says_it_cannot_record) {
  HostUnderTest& host = *host_;
  nlohmann::json can_record = answer_of(host, kCanRecordScript);
  ASSERT_TRUE(can_record.is_boolean()) << "the microphone was not given: " << can_record;
  ASSERT_TRUE(run_slash_command("voice"));
  if (!can_record.get<bool>()) {
    std::cerr << "[pagewell] this WebKitGTK has no MediaRecorder encoder; checking the refusal\n";
    bool told = pump_until(
        [&] {
          nlohmann::json text = answer_of(host, kMessagesScript);
          return text.is_string() && text.get<std::string>().find(
                                         "This browser can't record audio.") != std::string::npos;
        },
        60s);
    EXPECT_TRUE(told) << answer_of(host, kMessagesScript) << " "
                      << answer_of(
                             host,
                             "return document.querySelector('[data-testid=\"voice-recorder\"]')"
                             "?.outerHTML ?? 'no recorder';");
    EXPECT_TRUE(wait_for(host,
                         "return !document.querySelector('[data-testid=\"voice-recorder\"]') && "
                         "!document.querySelector('[data-testid=\"media-audio\"]');",
                         60s));
    save_screenshot("desktop-voice-memo-refused.png");
    return;
  }
  std::string state =
      "return document.querySelector('[data-testid=\"voice-recorder\"]')?.dataset.state ?? null;";
  ASSERT_TRUE(pump_until([&] { return answer_of(host, state) == "recording"; }, 60s))
      << answer_of(host, state) << " " << answer_of(host, kMessagesScript);
  // The clock moves once a second of sound is in.
  ASSERT_TRUE(wait_for(host,
                       "return document.querySelector('[data-testid=\"voice-recorder-time\"]')"
                       "?.textContent === '0:01';",
                       60s));
  save_screenshot("desktop-voice-memo.png");
  ASSERT_TRUE(click_element(host, "[data-testid=\"voice-stop\"]"));
  ASSERT_TRUE(pump_until([&] { return answer_of(host, block_state("audio")) == "ready"; }, 60s))
      << "no uploaded audio block: " << answer_of(host, block_state("audio"));
  nlohmann::json name =
      answer_of(host,
                "return document.querySelector('[data-testid=\"media-audio\"] .pgw-media-name')"
                "?.textContent ?? null;");
  ASSERT_TRUE(name.is_string()) << name;
  EXPECT_TRUE(name.get<std::string>().starts_with("Voice memo ")) << name;
  save_screenshot("desktop-voice-memo-added.png");
}

TEST_F(MediaInHost, refuses_the_camera_while_the_microphone_is_given) {
  HostUnderTest& host = *host_;
  nlohmann::json outcome = answer_of(host, R"js(
    const ask = (constraints) => navigator.mediaDevices.getUserMedia(constraints).then(
      (stream) => { stream.getTracks().forEach((track) => track.stop()); return 'given'; },
      (error) => error.name);
    return [await ask({ audio: true }), await ask({ video: true })];
  )js");
  EXPECT_EQ(outcome, nlohmann::json::array({"given", "NotAllowedError"}));
}

// A one-page PDF, as another program would hand it over.
constexpr const char* kPdfBytes =
    "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
    "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
    "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>endobj\n"
    "trailer<</Root 1 0 R>>\n%%EOF\n";

TEST_F(MediaInHost, a_pdf_dropped_from_another_program_becomes_a_file_block_that_downloads_again) {
  HostUnderTest& host = *host_;
  ASSERT_FALSE(open_new_page(host).empty());
  // The page of the earlier tests may still be on screen for a moment; the drop is aimed at the
  // new one's only, empty line.
  ASSERT_TRUE(wait_for(host,
                       "const blocks = document.querySelector('[data-testid=\"page-editor\"]')"
                       "?.children ?? [];"
                       "return blocks.length === 1 && blocks[0].textContent === '' && "
                       "!blocks[0].querySelector('figure');",
                       60s));
  // Offered as a file manager offers a file: as its link, which the page may not read.
  fs::path pdf = files_ / "Quarterly plan.pdf";
  std::ofstream(pdf, std::ios::binary) << kPdfBytes;
  g_autofree gchar* uri = g_filename_to_uri(pdf.c_str(), nullptr, nullptr);
  DragSource source;
  ASSERT_TRUE(pump_until([&] { return source.mapped(); }, 60s));
  source.offer({{"text/uri-list", std::string(uri) + "\r\n"}});
  nlohmann::json at = middle_of(host, "[data-testid=\"page-editor\"] > :first-child");
  ASSERT_TRUE(at.is_array());
  auto [x, y] = page_point_on_screen(host.main_window(), at[0].get<double>(), at[1].get<double>());
  source.drag_to(x, y);

  ASSERT_TRUE(pump_until([&] { return answer_of(host, block_state("file")) == "ready"; }, 60s))
      << "no uploaded file block: " << answer_of(host, block_state("file")) << " "
      << answer_of(host, kMessagesScript);
  EXPECT_EQ(answer_of(host,
                      "return document.querySelector('[data-testid=\"media-file\"] "
                      ".pgw-media-name')?.textContent ?? null;"),
            "Quarterly plan.pdf");
  // The block paints its ready state before its picture is taken.
  answer_of(host,
            "await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));"
            "return true;");
  save_screenshot("desktop-pdf-drop.png");

  ASSERT_TRUE(click_element(host, "[data-testid=\"media-file\"] button[aria-label=\"Download\"]"));
  fs::path saved = downloads_ / "Quarterly plan.pdf";
  EXPECT_TRUE(pump_until([&] { return read_bytes(saved) == kPdfBytes; }, 60s))
      << "nothing complete at " << saved;
  EXPECT_TRUE(fs::exists(pdf)) << "the user's own file stays";
}

}  // namespace
}  // namespace pagewell::testing
