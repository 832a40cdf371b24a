// What the host benchmarks share: a clock, a meter of the main loop's longest stall, and a way to
// run a page script on the real main loop.
#pragma once

#include <glib.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "shell/window.h"

namespace pagewell::testing {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start);

// Measures the longest gap between ticks of a 1 ms timer on the main loop while it lives.
struct StallMeter {
  StallMeter();
  ~StallMeter();
  StallMeter(const StallMeter&) = delete;
  StallMeter& operator=(const StallMeter&) = delete;

  Clock::time_point last = Clock::now();
  double worst_ms = 0;

 private:
  static gboolean tick(gpointer data);
  guint source_;
};

// Runs a script in a window on the real main loop, which sleeps in poll() as the host's does (the
// test helpers' polling pump would add its own naps to every round trip), and answers its JSON
// value. A failed script ends the benchmark: its figures would mean nothing.
nlohmann::json run_in(shell::Window& window, const std::string& body);

}  // namespace pagewell::testing
