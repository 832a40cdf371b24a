// Figures of the hot-corner thread and the tray: its processor time while both surfaces are off
// and while it watches with the pointer far from them, the time from the pointer reaching the
// corner to the tile being mapped, and from a tray Activate to the panel's "open" motion. Runs
// on an X server and a session bus; prints, asserts nothing.
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../display/host_under_test.h"
#include "../display/synthetic_input.h"
#include "bench_support.h"
#include "desktop_surfaces.h"

namespace pagewell::testing {
namespace {

// The main loop, woken every 2 ms as well: the hot-corner thread changes what is waited for
// without posting anything to it.
void pump_while(const std::function<bool()>& waiting) {
  guint tick = g_timeout_add(
      2, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  while (waiting()) {
    g_main_context_iteration(nullptr, TRUE);
  }
  g_source_remove(tick);
}

// Runs the main loop for a while without waking it more than its own sources do.
void pump_for_real(std::chrono::milliseconds duration) {
  bool done = false;
  g_timeout_add(
      static_cast<guint>(duration.count()),
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &done);
  while (!done) {
    g_main_context_iteration(nullptr, TRUE);
  }
}

// The processor time of the thread named "hot-corner", in clock ticks.
long hot_corner_ticks() {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name != "hot-corner") {
      continue;
    }
    std::ifstream stat(task.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // Fields after the name in parentheses; utime and stime are the 14th and 15th.
    std::size_t close = line.rfind(')');
    std::vector<std::string> fields;
    std::string field;
    for (std::size_t i = close + 2; i <= line.size(); ++i) {
      if (i == line.size() || line[i] == ' ') {
        fields.push_back(field);
        field.clear();
      } else {
        field += line[i];
      }
    }
    return std::stol(fields[11]) + std::stol(fields[12]);
  }
  return -1;
}

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(p * values.size()))];
}

void idle_figures(DesktopSurfaces& surfaces, int seconds) {
  HotCornerHost& hot = surfaces.hot_corner_host();
  long ticks = hot_corner_ticks();
  std::uint64_t steps = hot.steps();
  pump_for_real(std::chrono::seconds(2));
  std::printf("both surfaces off: %llu samples in 2 s, %ld ticks of processor time\n",
              static_cast<unsigned long long>(hot.steps() - steps), hot_corner_ticks() - ticks);

  surfaces.hot_corner().set_corner(true, true);
  surfaces.hot_corner().set_notch(true, true);
  move_real_pointer(900, 600);
  ticks = hot_corner_ticks();
  steps = hot.steps();
  auto start = Clock::now();
  pump_for_real(std::chrono::seconds(seconds));
  double elapsed = ms_since(start) / 1000;
  double cpu = double(hot_corner_ticks() - ticks) / double(sysconf(_SC_CLK_TCK));
  std::printf("watching far from the surfaces: %.1f samples/s, %.3f %% of a core over %d s\n",
              double(hot.steps() - steps) / elapsed, 100 * cpu / elapsed, seconds);
  surfaces.hot_corner().set_notch(false, true);
}

void tile_figures(DesktopSurfaces& surfaces, int runs) {
  HotCornerHost& hot = surfaces.hot_corner_host();
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    move_real_pointer(900, 600);
    pump_while([&] { return hot.tile() && hot.tile()->visible(); });
    std::uint64_t seen = hot.steps();
    pump_while([&] { return hot.steps() < seen + 2; });
    auto start = Clock::now();
    move_real_pointer(1919, 1079);
    pump_while(
        [&] { return !hot.tile() || !gtk_widget_get_mapped(GTK_WIDGET(hot.tile()->native())); });
    times.push_back(ms_since(start));
  }
  std::printf("pointer into the corner to the tile mapped: p50 %.0f ms, p95 %.0f ms (%d runs)\n",
              percentile(times, 0.5), percentile(times, 0.95), runs);
  surfaces.hot_corner().set_corner(false, true);
}

void tray_figures(DesktopSurfaces& surfaces, int runs) {
  surfaces.menu_bar_item().apply(true, {false, "Pagewell"});
  shell::StatusNotifierItem* item = surfaces.menu_bar_item().item();
  if (!item) {
    std::printf("tray: no session bus, no figures\n");
    return;
  }
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  GDBusConnection* tray = g_dbus_connection_new_for_address_sync(
      address,
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  g_free(address);
  auto phase = [&] {
    auto motion = surfaces.notch().last_motion();
    return motion ? motion->phase : std::string();
  };
  auto activate = [&] {
    g_dbus_connection_call(tray, item->bus_name().c_str(), "/StatusNotifierItem",
                           "org.kde.StatusNotifierItem", "Activate", g_variant_new("(ii)", 960, 5),
                           nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  };
  std::vector<double> warm;
  double cold = 0;
  for (int i = 0; i <= runs; ++i) {
    auto start = Clock::now();
    activate();
    pump_while([&] { return phase() != "open"; });
    (i == 0 ? cold : warm.emplace_back()) = ms_since(start);
    activate();
    pump_while([&] { return surfaces.panel() && surfaces.panel()->visible(); });
  }
  std::printf("tray Activate to the \"open\" motion: cold %.1f ms, warm p50 %.1f ms, p95 %.1f ms\n",
              cold, percentile(warm, 0.5), percentile(warm, 0.95));
  g_object_unref(tray);
}

int bench() {
  HostUnderTest host;
  if (!host.wait_for_loads(1)) {
    std::fprintf(stderr, "the fixture page did not load\n");
    return 1;
  }
  DesktopSurfaces& surfaces = *desktop_surfaces();
  const char* seconds = std::getenv("PAGEWELL_BENCH_IDLE_SECONDS");
  idle_figures(surfaces, seconds ? std::atoi(seconds) : 60);
  tile_figures(surfaces, 20);
  tray_figures(surfaces, 20);
  return 0;
}

}  // namespace
}  // namespace pagewell::testing

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  return pagewell::testing::bench();
}
