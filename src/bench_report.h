#pragma once

#include "shell/web_view_options.h"
#include "shell/window.h"

namespace pagewell {

/// Start-up marks for benchmarks, written to standard error with the wall-clock time in
/// milliseconds since the epoch: "[pagewell] page loaded <ms>" when the first page has loaded and
/// "[pagewell] first paint <ms>" at the page's first animation frame, and "[pagewell] main
/// visible <ms>" when window "main" first comes on screen.
void add_bench_probe(shell::WebViewOptions& options);
void report_bench_marks(shell::Window& window);

}  // namespace pagewell
