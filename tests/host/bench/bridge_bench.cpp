// Figures of the command bridge: round trips of small invoke calls and the throughput of one
// large raw body, with the longest stall of the host's main loop meanwhile. Prints, asserts
// nothing.
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "../display/host_under_test.h"
#include "bench_support.h"

namespace pagewell::testing {
namespace {

nlohmann::json run(HostUnderTest& host, const std::string& body) {
  return run_in(host.main_window(), body);
}

// Runs the small calls and then the large body against one host, so both use the same page and
// window. The two commands are added before the page load is awaited, so they exist by the time a
// script invokes them.
int bench(int calls, int body_mib) {
  HostUnderTest host;
  // Hands its arguments straight back on the main thread, so a round trip measures the bridge and
  // not work done by a command.
  host.application().commands().add(
      "bench_ping", {CommandThread::Main, CommandCaller::AnyWindow,
                     [](const CommandCall& call) -> CommandAnswer { return call.args; }});
  // Answers only the size, so the bytes cross the bridge in one direction and the script can
  // report how many arrived.
  host.application().commands().add(
      "bench_sink", {CommandThread::Worker, CommandCaller::MainWindowOnly,
                     [](const CommandCall& call) -> CommandAnswer { return call.body.size(); }});
  if (!host.wait_for_loads(1)) {
    std::fprintf(stderr, "the fixture page did not load\n");
    return 1;
  }
  StallMeter small_stall;
  // performance.now() is coarse in WebKit, so calls are timed in batches of 100.
  nlohmann::json small = run(host,
                             "const bridge = window.__PAGEWELL_BRIDGE__;"
                             "const perCall = [];"
                             "for (let batch = 0; batch < " +
                                 std::to_string(std::max(1, calls / 100)) +
                                 "; batch++) {"
                                 "  const start = performance.now();"
                                 "  for (let i = 0; i < 100; i++) {"
                                 "    await bridge.invoke('bench_ping', {on: true, seq: i});"
                                 "  }"
                                 "  perCall.push((performance.now() - start) / 100);"
                                 "}"
                                 "const total = perCall.reduce((a, b) => a + b, 0) * 100;"
                                 "perCall.sort((a, b) => a - b);"
                                 "return {median: perCall[perCall.length >> 1],"
                                 "  p95: perCall[Math.floor(perCall.length * 0.95)], total};");
  // Copied now because this meter lives until the function returns and would go on to count stalls
  // from the large body.
  double small_stall_ms = small_stall.worst_ms;

  StallMeter body_stall;
  // The array is allocated and filled before the clock starts, so only the invoke is timed.
  nlohmann::json large = run(host, "const bytes = new Uint8Array(" + std::to_string(body_mib) +
                                       " * 1048576).fill(7);"
                                       "const start = performance.now();"
                                       "const size = await window.__PAGEWELL_BRIDGE__.invoke("
                                       "'bench_sink', bytes, {headers: {'x-archive-id': '1'}});"
                                       "return {ms: performance.now() - start, size};");
  // Sizes are asked for in MiB but speed is given in units of 1e6 bytes: 50 MiB is 52.4 MB, which
  // in 100 ms makes 524 MB/s.
  double seconds = large["ms"].get<double>() / 1000;
  double megabytes = large["size"].get<double>() / 1e6;

  std::printf(
      "invoke round trip, %d small calls in batches of 100: median %.3f ms, "
      "p95 %.3f ms, total %.0f ms\n",
      calls, small["median"].get<double>(), small["p95"].get<double>(),
      small["total"].get<double>());
  std::printf("  longest main-loop stall meanwhile: %.1f ms\n", small_stall_ms);
  std::printf("raw body of %d MiB to a worker command: %.0f ms, %.0f MB/s\n", body_mib,
              seconds * 1000, megabytes / seconds);
  std::printf("  longest main-loop stall meanwhile: %.1f ms\n", body_stall.worst_ms);
  return 0;
}

}  // namespace
}  // namespace pagewell::testing

int main(int argc, char** argv) {
  int calls = argc > 1 ? std::atoi(argv[1]) : 10000;
  int body_mib = argc > 2 ? std::atoi(argv[2]) : 50;
  return pagewell::testing::bench(calls, body_mib);
}
