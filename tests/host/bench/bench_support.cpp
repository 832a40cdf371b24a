/*
 * Measures main-loop stalls and runs page scripts to completion for the benchmarks. A 1 ms timer
 * keeps the widest gap between its ticks, while run_in spins the loop that drives it until the
 * script answers. The timer holds the meter's address, so the destructor removes it.
 */
#include "bench_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace pagewell::testing {

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

StallMeter::StallMeter() : source_(g_timeout_add(1, tick, this)) {}

StallMeter::~StallMeter() {
  g_source_remove(source_);
}

gboolean StallMeter::tick(gpointer data) {
  auto* self = static_cast<StallMeter*>(data);
  auto now = Clock::now();
  // Ticks at 10, 11 and 61 ms give 50; an idle loop reads about 1, the timer's own interval.
  self->worst_ms =
      std::max(self->worst_ms, std::chrono::duration<double, std::milli>(now - self->last).count());
  self->last = now;
  return G_SOURCE_CONTINUE;
}

nlohmann::json run_in(shell::Window& window, const std::string& body) {
  std::optional<shell::ScriptResult> result;
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  window.web_view().run_script(body, [&](shell::ScriptResult answer) {
    result = std::move(answer);
    g_main_loop_quit(loop);
  });
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  if (!result || !result->ok) {
    std::fprintf(stderr, "bench script failed: %s\n", result ? result->value.c_str() : "none");
    std::exit(1);
  }
  return nlohmann::json::parse(result->value);
}

}  // namespace pagewell::testing
