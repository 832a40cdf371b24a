#include "lib.h"

#include <glib.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <thread>

#include "app_menu_actions.h"
#include "bench_report.h"
#include "core/app_menu.h"
#include "core/build_constants.h"
#include "core/deep_link.h"
#include "core/diagnostics.h"
#include "core/drops_cleanup.h"
#include "core/embedded_web_assets.h"
#include "core/large_stack_thread.h"
#include "core/link_routing.h"
#include "core/page_menu.h"
#include "core/panic_log.h"
#include "core/window_state.h"
#include "desktop_surfaces.h"
#include "host_commands.h"
#include "link_handlers.h"
#include "menu_service.h"
#include "shell/global_shortcut.h"
#include "shell/menu_bar.h"
#include "shell/shell_services.h"
#include "shell/single_instance.h"

// The move into an Applications folder comes with the host services when they are built in.
#if __has_include("services/move_offer.h")
#include "services/move_offer.h"
#define PAGEWELL_HAS_MOVE_OFFER 1
#endif

namespace pagewell {
namespace {

constexpr std::string_view kMainWindowLabel = "main";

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
void start_show_fallback(shell::MainThreadPoster poster, std::chrono::milliseconds delay) {
  try {
    std::thread([poster, delay] {
      std::this_thread::sleep_for(delay);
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

void register_quick_note_shortcut(shell::MainThreadPoster poster) {
  auto failure = shell::register_global_shortcut(shell::kQuickNoteAccelerator, [poster] {
    poster.post([](shell::Application& application) { open_quick_note(application, false); });
  });
  if (failure) {
    log_line("global shortcut for quick note not registered: " + *failure);
  }
}

std::filesystem::path drops_folder(const AppContext& context) {
  return std::filesystem::path(g_get_user_cache_dir()) / context.identity.identifier / "drops";
}

shell::WebViewOptions main_window_options(shell::Application& application,
                                          const HostSettings& settings) {
  shell::WebViewOptions options;
  options.document_start_scripts.push_back(server_url_script(settings.server_url));
  options.on_navigation = [&application](std::string_view url) {
    return on_navigation(application, url);
  };
  options.on_new_window = [&application](std::string_view url) { on_new_window(application, url); };
  options.main_frame_guard = may_load_in_main_frame;
  options.mock_capture_devices = settings.mock_capture_devices;
  options.reads_clipboard = true;
  options.on_file_drop = [](std::vector<std::string> paths) {
    if (DesktopSurfaces* surfaces = desktop_surfaces()) {
      surfaces->offer_page_drop(paths);
    }
  };
  if (settings.bench) {
    add_bench_probe(options);
  }
  return options;
}

// Keeps the geometry of every window on the way out; visibility is never kept.
void save_window_geometry(shell::Application& application, const std::filesystem::path& file) {
  WindowStates states = load_window_states(file);
  if (shell::Window* window = application.find_window(kMainWindowLabel)) {
    states[std::string(kMainWindowLabel)] = window->geometry();
  }
  save_window_states(file, states);
}

// Standard items act in the host; the page's own items are told to the page of window "main".
shell::MenuHandlers menu_handlers(shell::Application& application, const AppContext& context) {
  return {[&application, &context](MenuAction action) {
            perform_menu_action(application, context, action);
          },
          [&application](const std::string& id) {
            application.emit_to(kMainWindowLabel, kMenuClickEvent, id);
          }};
}

int run_event_loop(const AppContext& context, const HostSettings& settings,
                   const std::vector<std::string>& arguments) {
  if (!shell::initialize_toolkit()) {
    fatal("error while building Pagewell: cannot open the display");
  }
  std::vector<std::string> launch_links = deep_links_in(arguments);
  shell::SingleInstance instance(context.identity.identifier);
  if (instance.is_secondary()) {
    instance.forward(launch_links);
    return 0;
  }
  shell::ApplicationOptions options = shell::default_application_options(context);
  options.report_command_failure = [](const std::string& message) { record_panic(message); };
  shell::Application application(context.assets, options);
  setup_app(application, context, settings, launch_links);
  std::filesystem::path state_file = application.config_directory() / kWindowStateFile;
  instance.on_reopen([&application] { show_main_window(application); });
  instance.on_open([&application](const std::vector<std::string>& links) {
    open_launch_links(application, links);
  });
  application.run();
  save_window_geometry(application, state_file);
  return 0;
}

}  // namespace

void run(const std::vector<std::string>& arguments) {
  install_panic_log_hook(build_constants::kVersion);
  set_current_thread_name("main");
  AppContext context = build_context_on_large_stack(embedded_web_assets());
  HostSettings settings = read_host_settings([](const char* name) { return std::getenv(name); });
  std::exit(run_event_loop(context, settings, arguments));
}

shell::Window& setup_app(shell::Application& application, const AppContext& context,
                         const HostSettings& settings,
                         const std::vector<std::string>& launch_links) {
#ifdef PAGEWELL_HAS_MOVE_OFFER
  offer_move_to_applications(context);
#endif
  const WindowConfig* config = find_window_config(context, kMainWindowLabel);
  if (!config) {
    fatal("the configuration must define the main window");
  }
  register_host_commands(application);
  install_desktop_surfaces(application, drops_folder(context));
  shell::register_shell_services(application, {context.identity, launch_links});
  register_menu_service(application, menu_handlers(application, context));
  WindowConfig main_config = *config;
  WindowStates saved = load_window_states(application.config_directory() / kWindowStateFile);
  if (auto found = saved.find(kMainWindowLabel); found != saved.end()) {
    main_config = apply_window_geometry(main_config, found->second);
  }
  shell::Window& window =
      application.create_window(main_config, main_window_options(application, settings));
  window.set_menu_bar(shell::build_menu_bar(build_app_menu(context.identity.product_name),
                                            menu_handlers(application, context)));
  if (settings.bench) {
    report_bench_marks(window);
  }
  window.web_view().load_app_path(main_config.url);
  if (settings.show_fallback_delay) {
    start_show_fallback(application.main_thread_poster(), *settings.show_fallback_delay);
  }
  register_quick_note_shortcut(application.main_thread_poster());
  clear_old_drops(drops_folder(context), std::chrono::system_clock::now());
  return window;
}

}  // namespace pagewell
