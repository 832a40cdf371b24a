#include "lib.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <thread>

#include "bench_report.h"
#include "core/diagnostics.h"
#include "core/embedded_web_assets.h"
#include "core/large_stack_thread.h"
#include "core/navigation_policy.h"
#include "host_commands.h"

namespace pagewell {
namespace {

constexpr std::string_view kMainWindowLabel = "main";
constexpr auto kShowFallbackDelay = std::chrono::seconds(4);

AppContext build_context_on_large_stack(const EmbeddedAssetSet& assets) {
  std::optional<AppContext> context;
  ThreadRun run = run_on_thread_with_stack(kContextThreadStackBytes, "pagewell-context",
                                           [&] { context = build_context_thread(assets); });
  switch (run.outcome) {
    case ThreadOutcome::Completed:
      break;
    case ThreadOutcome::SpawnFailed:
      fatal("unable to create thread with 8MiB stack");
    case ThreadOutcome::Panicked:
      log_line("the generated context panicked during creation: " + run.panic_message);
      std::exit(101);
  }
  return std::move(*context);
}

// The web client shows "main" itself once it has painted; this covers a page that never does.
void start_show_fallback(shell::MainThreadPoster poster) {
  try {
    std::thread([poster] {
      std::this_thread::sleep_for(kShowFallbackDelay);
      poster.post([](shell::Application& application) {
        shell::Window* window = application.find_window(kMainWindowLabel);
        if (window && !window->is_visible()) {
          window->show();
        }
      });
    }).detach();
  } catch (const std::system_error&) {
    fatal("failed to spawn thread");
  }
}

int run_event_loop(const AppContext& context, const HostSettings& settings) {
  if (!shell::initialize_toolkit()) {
    fatal("error while building Pagewell: cannot open the display");
  }
  shell::Application application(context.assets, shell::default_application_options(context));
  setup_app(application, context, settings);
  application.run();
  return 0;
}

}  // namespace

void run() {
  AppContext context = build_context_on_large_stack(embedded_web_assets());
  HostSettings settings = read_host_settings([](const char* name) { return std::getenv(name); });
  std::exit(run_event_loop(context, settings));
}

shell::Window& setup_app(shell::Application& application, const AppContext& context,
                         const HostSettings& settings) {
  const WindowConfig* config = find_window_config(context, kMainWindowLabel);
  if (!config) {
    fatal("the configuration must define the main window");
  }
  shell::WebViewOptions options;
  options.document_start_scripts.push_back(server_url_script(settings.server_url));
  options.navigation_policy = decide_navigation;
  if (settings.bench) {
    add_bench_probe(options);
  }
  register_host_commands(application);
  shell::Window& window = application.create_window(*config, options);
  if (settings.bench) {
    report_bench_marks(window);
  }
  window.web_view().load_app_path(config->url);
  start_show_fallback(application.main_thread_poster());
  return window;
}

}  // namespace pagewell
