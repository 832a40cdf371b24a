// Figures of drops and the notch panel: from a drop being announced to its event in the page
// (text, and a 10 MB image file), the page reading a 100 MB dropped file, and the panel's first
// paint after "open" when it is made (cold) and when it is shown again (warm), beside window
// "main"'s first paint in the same run. Prints, asserts nothing.
#include <glib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "../display/host_under_test.h"
#include "bench_support.h"
#include "desktop_surfaces.h"

namespace pagewell::testing {
namespace {

namespace fs = std::filesystem;

// Two animation frames: the page has painted what it had when the script ran.
constexpr const char* kPainted =
    "await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))); return 1;";

fs::path write_file(const fs::path& path, std::size_t bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  std::string chunk(1 << 20, '\x5a');
  for (std::size_t left = bytes; left > 0; left -= std::min(left, chunk.size())) {
    out.write(chunk.data(), static_cast<std::streamsize>(std::min(left, chunk.size())));
  }
  return path;
}

// Announces a drop and waits on the main loop until the page in "main" has it.
double announce(HostUnderTest& host, DesktopSurfaces& surfaces, const CaptureDrop& drop,
                const fs::path& folder) {
  run_in(host.main_window(),
         "window.dropSeen = new Promise((resolve) => window.__PAGEWELL_BRIDGE__.listen("
         "'desktop://capture-drop', ({payload}) => resolve(payload.id))); return 1;");
  auto start = Clock::now();
  surfaces.emit_capture_drop(drop, folder);
  run_in(host.main_window(), "return await window.dropSeen;");
  return ms_since(start);
}

int bench(const fs::path& scratch) {
  auto host_start = Clock::now();
  HostUnderTest host;
  if (!host.wait_for_loads(1)) {
    std::fprintf(stderr, "the fixture page did not load\n");
    return 1;
  }
  run_in(host.main_window(), kPainted);
  double main_paint = ms_since(host_start);
  DesktopSurfaces& surfaces = *desktop_surfaces();

  double text_ms = announce(
      host, surfaces, {"1-1", {}, "a dropped note", std::nullopt, std::nullopt}, scratch / "1-1");
  fs::path image = write_file(scratch / "1-2" / "Image.png", 10'000'000);
  double image_ms =
      announce(host, surfaces, {"1-2", {*drop_file_of(image)}, {}, {}, {}}, scratch / "1-2");

  fs::path big = write_file(scratch / "1-3" / "big.bin", 100'000'000);
  announce(host, surfaces, {"1-3", {*drop_file_of(big)}, {}, {}, {}}, scratch / "1-3");
  nlohmann::json read =
      run_in(host.main_window(),
             "const start = performance.now();"
             "const bytes = await window.__PAGEWELL_BRIDGE__.invoke("
             "'capture_drop_read', {id: '1-3', path: " +
                 nlohmann::json(big.string()).dump() +
                 "});"
                 "return {ms: performance.now() - start, size: bytes.byteLength};");

  NotchShowRequest request;
  request.frame = {300, 660, 360, 420};
  request.geometry.panel = {0, 0, 360, 200};
  auto cold_start = Clock::now();
  surfaces.create_notch_window(request);
  while (!surfaces.panel() || !surfaces.panel()->visible()) {
    g_main_context_iteration(nullptr, TRUE);
  }
  shell::Window& notch = *host.application().find_window(kNotchWindowLabel);
  bool loaded = false;
  notch.web_view().add_page_load_observer(
      [&loaded](shell::PageLoadEvent event, const std::string&) {
        loaded = loaded || event == shell::PageLoadEvent::Finished;
      });
  while (!loaded) {
    g_main_context_iteration(nullptr, TRUE);
  }
  run_in(notch, kPainted);
  double cold = ms_since(cold_start);
  surfaces.panel()->order_out();
  double warm_total = 0;
  const int warm_runs = 10;
  for (int i = 0; i < warm_runs; ++i) {
    auto warm_start = Clock::now();
    surfaces.create_notch_window(request);
    while (!surfaces.panel()->visible()) {
      g_main_context_iteration(nullptr, TRUE);
    }
    run_in(notch, kPainted);
    warm_total += ms_since(warm_start);
    surfaces.panel()->order_out();
  }

  std::printf("drop announced to the page in \"main\": text %.1f ms, 10 MB image file %.1f ms\n",
              text_ms, image_ms);
  std::printf("capture_drop_read of %.0f MB: %.0f ms, %.0f MB/s\n",
              read["size"].get<double>() / 1e6, read["ms"].get<double>(),
              read["size"].get<double>() / 1e3 / read["ms"].get<double>());
  std::printf(
      "notch panel first paint after open: cold %.0f ms, warm %.1f ms (mean of %d); "
      "\"main\" first paint %.0f ms\n",
      cold, warm_total / warm_runs, warm_runs, main_paint);
  return 0;
}

}  // namespace
}  // namespace pagewell::testing

int main() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  std::filesystem::path scratch = std::filesystem::path(cache ? cache : "/tmp") / "notch-bench";
  int status = pagewell::testing::bench(scratch);
  std::filesystem::remove_all(scratch);
  return status;
}
