#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/host_settings.h"
#include "shell/application.h"
#include "shell/web_view.h"
#include "shell/window.h"

namespace pagewell::testing {

using namespace std::chrono_literals;

/// Runs the main loop until `done` holds or the deadline passes; answers whether `done` held.
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds deadline);

/// Runs the main loop for a while, for checks that something does not happen.
void pump_for(std::chrono::milliseconds duration);

/// Saves the whole screen as a PNG named `name` when PAGEWELL_SCREENSHOT_DIR names a folder, to
/// look at later; it waits a moment for the screen to draw, and nothing checks the picture.
void save_screenshot(const std::string& name);

/// The host as `run` sets it up — the configuration from the linked embedded set, the shell
/// and window "main" from setup_app — with its storage in a fresh temporary folder. By default
/// "main" has no show fallback: it stays hidden until something shows it, however long the
/// page takes to load.
class HostUnderTest {
 public:
  explicit HostUnderTest(HostSettings settings = {kDefaultServerUrl, false, false, std::nullopt});
  ~HostUnderTest();

  shell::Application& application() { return *application_; }
  shell::Window& main_window() { return *main_window_; }
  const AppContext& context() const { return context_; }

  /// Waits until the top frame has finished loading `count` pages in all.
  bool wait_for_loads(std::size_t count, std::chrono::milliseconds deadline = 60s);
  /// Loads an app path and waits for it.
  bool load(const std::string& app_path, std::chrono::milliseconds deadline = 60s);
  const std::vector<std::string>& started_urls() const { return started_urls_; }

  /// Runs an async function body in window "main"; nothing when the deadline passes first.
  std::optional<shell::ScriptResult> run_script(const std::string& body,
                                                std::chrono::milliseconds deadline = 60s);

 private:
  std::filesystem::path storage_;
  AppContext context_;
  std::unique_ptr<shell::Application> application_;
  shell::Window* main_window_ = nullptr;
  std::size_t finished_loads_ = 0;
  std::vector<std::string> started_urls_;
};

/// The answer of a script body in window "main" as JSON; a failure or a missed deadline fails
/// the test.
nlohmann::json evaluate(HostUnderTest& host, const std::string& body);

}  // namespace pagewell::testing
