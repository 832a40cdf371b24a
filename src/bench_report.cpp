#include "bench_report.h"

#include <chrono>
#include <memory>
#include <string>

#include "core/diagnostics.h"

namespace pagewell {
namespace {

constexpr const char* kHandlerName = "pagewellFirstPaint";

constexpr const char* kProbeScript = R"js(
requestAnimationFrame(() => window.webkit.messageHandlers.pagewellFirstPaint.postMessage(null));
)js";

void log_mark(const std::string& name) {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  log_line(name + " " +
           std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
}

}  // namespace

void add_bench_probe(shell::WebViewOptions& options) {
  options.document_start_scripts.emplace_back(kProbeScript);
}

void report_bench_marks(shell::Window& window) {
  window.web_view().add_script_message_handler(kHandlerName,
                                               [](const std::string&) { log_mark("first paint"); });
  auto shown = std::make_shared<bool>(false);
  window.add_shown_observer([shown] {
    if (!*shown) {
      *shown = true;
      log_mark("main visible");
    }
  });
  auto loaded = std::make_shared<bool>(false);
  window.web_view().add_page_load_observer(
      [loaded](shell::PageLoadEvent event, const std::string&) {
        if (event == shell::PageLoadEvent::Finished && !*loaded) {
          *loaded = true;
          log_mark("page loaded");
        }
      });
}

}  // namespace pagewell
