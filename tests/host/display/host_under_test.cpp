#include "host_under_test.h"

#include <gdk/gdk.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/embedded_web_assets.h"
#include "core/panic_log.h"
#include "lib.h"

namespace pagewell::testing {

bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
  auto until = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) {
      return false;
    }
    // Non-blocking, so a quiet loop cannot sleep past the deadline.
    if (!g_main_context_iteration(nullptr, FALSE)) {
      g_usleep(1000);
    }
  }
  return true;
}

void pump_for(std::chrono::milliseconds duration) {
  pump_until([] { return false; }, duration);
}

void save_screenshot(const std::string& name) {
  const char* folder = std::getenv("PAGEWELL_SCREENSHOT_DIR");
  if (!folder) {
    return;
  }
  // Lets the screen draw itself; only the picture waits for it, no check does.
  pump_for(500ms);
  GdkWindow* root = gdk_get_default_root_window();
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root),
                                               gdk_window_get_height(root));
  if (shot) {
    gdk_pixbuf_save(shot, (std::filesystem::path(folder) / name).c_str(), "png", nullptr, nullptr);
    g_object_unref(shot);
  }
}

namespace {

std::filesystem::path make_storage_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pagewell-host-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    ADD_FAILURE() << "cannot create a temporary folder";
  }
  return pattern;
}

}  // namespace

HostUnderTest::HostUnderTest(HostSettings settings)
    : storage_(make_storage_folder()), context_(build_app_context(embedded_web_assets())) {
  if (!shell::initialize_toolkit()) {
    ADD_FAILURE() << "no display: run the display tests under xvfb-run";
    std::abort();
  }
  shell::ApplicationOptions options{
      storage_ / "data", storage_ / "cache", context_.default_window_icon,
      [](const std::string& message) { record_panic(message); }, storage_ / "config"};
  application_ = std::make_unique<shell::Application>(context_.assets, options);
  main_window_ = &setup_app(*application_, context_, settings);
  main_window_->web_view().add_page_load_observer(
      [this](shell::PageLoadEvent event, const std::string& url) {
        if (event == shell::PageLoadEvent::Started) {
          started_urls_.push_back(url);
        } else {
          ++finished_loads_;
        }
      });
}

HostUnderTest::~HostUnderTest() {
  application_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(storage_, ignored);
}

bool HostUnderTest::wait_for_loads(std::size_t count, std::chrono::milliseconds deadline) {
  return pump_until([&] { return finished_loads_ >= count; }, deadline);
}

bool HostUnderTest::load(const std::string& app_path, std::chrono::milliseconds deadline) {
  std::size_t target = finished_loads_ + 1;
  main_window_->web_view().load_app_path(app_path);
  return wait_for_loads(target, deadline);
}

std::optional<shell::ScriptResult> HostUnderTest::run_script(const std::string& body,
                                                             std::chrono::milliseconds deadline) {
  // Shared, so an answer arriving after the deadline has somewhere to go.
  auto answer = std::make_shared<std::optional<shell::ScriptResult>>();
  main_window_->web_view().run_script(
      body, [answer](shell::ScriptResult result) { *answer = std::move(result); });
  pump_until([&] { return answer->has_value(); }, deadline);
  return *answer;
}

nlohmann::json evaluate(HostUnderTest& host, const std::string& body) {
  auto result = host.run_script(body);
  if (!result) {
    ADD_FAILURE() << "no answer in time to: " << body;
    return {};
  }
  EXPECT_TRUE(result->ok) << result->value;
  return nlohmann::json::parse(result->value, nullptr, false);
}

}  // namespace pagewell::testing
