// Figures of the backup archives: archive_write of 1 MiB raw bodies through the real bridge with
// the longest main-loop stall meanwhile, writing and finishing a large archive on the workers'
// path, and retention over a folder of 10,000 entries. Prints, asserts nothing.
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "../display/host_under_test.h"
#include "bench_support.h"
#include "core/backup_retention.h"
#include "core/backup_rules.h"
#include "services/backup/backups.h"

namespace pagewell::testing {
namespace {

namespace fs = std::filesystem;

// A failed script ends the process inside run_in, so callers read the figures without checking for
// an error.
nlohmann::json run(HostUnderTest& host, const std::string& body) {
  return run_in(host.main_window(), body);
}

void bridge_throughput(int mib) {
  HostUnderTest host;
  host.wait_for_loads(1);
  // Created after the page has loaded, so start-up is left out. Its ticks come from the loop that
  // run_in spins, so beginning and aborting the archive count towards the stall, though the
  // script's own clock leaves them out.
  StallMeter stall;
  nlohmann::json figures = run(host, R"(
    const invoke = window.__PAGEWELL_BRIDGE__.invoke;
    const id = await invoke("backup_begin", {stamp: "2025-03-05 090407"});
    const bytes = new Uint8Array(1 << 20).fill(7);
    const start = performance.now();
    for (let i = 0; i < )" + std::to_string(mib) +
                                         R"(; i++) {
      await invoke("archive_write", bytes, {headers: {"x-archive-id": String(id)}});
    }
    const written = performance.now() - start;
    await invoke("archive_abort", {id});
    return {ms: written};
  )");
  double seconds = figures["ms"].get<double>() / 1000;
  // 1 MiB is 1.048576 MB: 256 bodies in 2 seconds make 268.4 MB, printed as 134 MB/s.
  std::printf("archive_write of %d bodies of 1 MiB through the bridge: %.0f ms, %.0f MB/s\n", mib,
              seconds * 1000, mib * 1.048576 / seconds);
  std::printf("  longest main-loop stall meanwhile: %.1f ms\n", stall.worst_ms);
}

// Calls the backup service directly, with no page or bridge between, so the times hold the
// service's own work. A failed finish is still timed and marked in the printed line.
void finish_large_archive(const fs::path& folder, int mib) {
  services::BackupSystem system;
  system.config_folder = [&]() -> services::Result<fs::path> { return folder / "config"; };
  system.documents_folder = [&]() -> services::Result<fs::path> { return folder; };
  system.now_ms = [] { return std::uint64_t{0}; };
  services::Backups backups(system);
  auto id = backups.backup_begin("2025-03-05 090407");
  CommandCall call;
  call.args = nullptr;
  call.headers["x-archive-id"] = std::to_string((*id).get<std::uint32_t>());
  // Filled once and sent again on every pass, so building the 1,048,576 bytes stays out of the
  // timing.
  call.body.assign(1 << 20, 7);
  auto start = Clock::now();
  for (int i = 0; i < mib; ++i) {
    backups.archive_write(call);
  }
  double written = ms_since(start);
  auto result = backups.archive_finish((*id).get<std::uint32_t>(), 0);
  // Measured from the same start as the writes, so finishing is the difference: 1500 ms in total
  // with 1200 ms of writes leaves 300 ms.
  double total = ms_since(start);
  std::printf(
      "writing and finishing a %d MiB backup (fsync, no-replace rename): %.0f ms "
      "(writes %.0f ms, finish %.0f ms)%s\n",
      mib, total, written, total - written, result ? "" : " (failed)");
  fs::remove_all(folder / "Pagewell Backups");
}

void prune_many(const fs::path& folder) {
  fs::create_directories(folder);
  for (int i = 0; i < 10000; ++i) {
    char stamp[18];
    std::snprintf(stamp, sizeof stamp, "%04d-01-01 000000", 1000 + i);
    // The temporary stream closes at the end of the statement, so no file is still open when the
    // clock starts.
    std::ofstream(folder / backup_file_name(stamp, i % 2 == 0)).put('x');
  }
  auto start = Clock::now();
  std::uint32_t removed = prune_backups(folder, 100);
  std::printf("prune_backups over 10,000 backups, keep 100: %u deleted in %.1f ms\n", removed,
              ms_since(start));
  for (int i = 0; i < 9900; ++i) {
    std::ofstream(folder / ("note " + std::to_string(i) + ".txt")).put('x');
  }
  // Times the scan by itself: the pass above has already pruned to the same limit, and the notes
  // only add entries to walk past.
  start = Clock::now();
  removed = prune_backups(folder, 100);
  std::printf("prune_backups over 10,000 entries with nothing to delete: %.1f ms\n",
              ms_since(start));
}

}  // namespace
}  // namespace pagewell::testing

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  int bridge_mib = argc > 1 ? std::atoi(argv[1]) : 256;
  int finish_mib = argc > 2 ? std::atoi(argv[2]) : 1024;
  // The default folder may be held in memory, where fsync costs next to nothing; the third
  // argument picks the disk to measure.
  fs::path scratch = argc > 3 ? argv[3] : fs::temp_directory_path();
  pagewell::testing::bridge_throughput(bridge_mib);
  pagewell::testing::finish_large_archive(scratch / "finish", finish_mib);
  pagewell::testing::prune_many(scratch / "prune");
  return 0;
}
