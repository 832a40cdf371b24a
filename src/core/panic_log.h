#pragma once

#include <cstdint>
#include <optional>
#include <source_location>
#include <span>
#include <string>
#include <string_view>

#include "core/host_settings.h"

namespace pagewell {

/// Most return addresses a record keeps.
inline constexpr std::size_t kPanicBacktraceFrames = 64;

/// A log larger than this is moved to "panic.log.1" before the next record.
inline constexpr std::int64_t kPanicLogRotateBytes = 1048576;

/// Names the calling thread in panic records; `name` must outlive the thread (a literal).
void set_current_thread_name(const char* name);

/// The name given with set_current_thread_name, or "<unnamed>".
const char* current_thread_name();

/// A UTC date and time of the proleptic Gregorian calendar.
struct CivilTime {
  std::int64_t year = 1970;
  unsigned month = 1;
  unsigned day = 1;
  unsigned hour = 0;
  unsigned minute = 0;
  unsigned second = 0;

  bool operator==(const CivilTime&) const = default;
};

/// Converts seconds since the Unix epoch; times before the epoch count as the epoch.
CivilTime civil_time_from_unix(std::int64_t seconds);

/// Everything one record holds.
struct PanicRecordFields {
  std::int64_t unix_seconds = 0;
  std::string_view version;
  std::string_view thread;
  std::string_view file;
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  /// Absent when the failure carried no text.
  std::optional<std::string_view> message;
  std::uintptr_t load_address = 0;
  std::span<void* const> addresses;
};

/// Writes one record into `out` and gives its length, cut at the buffer's end. Allocates
/// nothing and calls no library function, so a signal handler may use it.
std::size_t format_panic_record(const PanicRecordFields& fields, std::span<char> out);

/// The folder of the panic log: "$XDG_STATE_HOME/Pagewell", else "$HOME/.local/state/Pagewell";
/// nothing when neither variable is set.
std::optional<std::string> panic_log_folder(const EnvironmentLookup& lookup);

/// Appends a record to "panic.log" in `folder` in one write, creating the folder (0777) and the
/// file (0666) and first moving a log of more than 1 MiB aside. Every error is swallowed. Uses
/// only async-signal-safe calls.
void append_panic_record(const char* folder, std::string_view record);

/// Installs the panic log for the process: uncaught exceptions and fatal signals on any thread
/// leave a record, then take their normal course.
void install_panic_log_hook(std::string_view version);

/// Whether a recorded panic also writes the usual panic message to standard error.
enum class PanicMessage { ToStandardError, LogOnly };

/// Records a failure of the calling thread that the host survives (a command body that threw)
/// or is about to end on.
void record_panic(std::string_view message, PanicMessage echo = PanicMessage::ToStandardError,
                  std::source_location where = std::source_location::current());

}  // namespace pagewell
