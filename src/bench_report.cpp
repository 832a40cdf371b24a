#include "first_paint_report.h"

#include <chrono>
#include <string>

#include "core/diagnostics.h"

namespace pagewell {
namespace {

constexpr const char* kHandlerName = "pagewellFirstPaint";

constexpr const char* kProbeScript = R"js(
requestAnimationFrame(() => window.webkit.messageHandlers.pagewellFirstPaint.postMessage(null));
)js";

}  // namespace

void add_first_paint_probe(shell::WebViewOptions& options) {
  options.document_start_scripts.emplace_back(kProbeScript);
}

void report_first_paint(shell::Window& window) {
  window.web_view().add_script_message_handler(kHandlerName, [](const std::string&) {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    log_line("first paint " +
             std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
  });
}

}  // namespace pagewell
