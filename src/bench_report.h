#pragma once

#include "shell/web_view_options.h"
#include "shell/window.h"

namespace pagewell {

/// Start-up measurement for benchmarks: the page's first animation frame is reported on
/// standard error as "[pagewell] first paint <ms since the epoch>".
void add_first_paint_probe(shell::WebViewOptions& options);
void report_first_paint(shell::Window& window);

}  // namespace pagewell
