#include "core/panic_log.h"

#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace pagewell {
namespace {

thread_local const char* thread_name = nullptr;

// Appends text into a fixed buffer without allocating.
class Writer {
 public:
  explicit Writer(std::span<char> out) : out_(out) {}
  void text(std::string_view value) {
    for (char c : value) {
      if (used_ < out_.size()) {
        out_[used_++] = c;
      }
    }
  }
  void decimal(std::uint64_t value, unsigned width = 1) {
    char digits[20];
    unsigned count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    for (unsigned pad = count; pad < width; ++pad) {
      text("0");
    }
    while (count > 0) {
      text(std::string_view(&digits[--count], 1));
    }
  }
  void hex(std::uintptr_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    char digits[16];
    unsigned count = 0;
    do {
      digits[count++] = kDigits[value & 0xF];
      value >>= 4;
    } while (value != 0);
    text("0x");
    while (count > 0) {
      text(std::string_view(&digits[--count], 1));
    }
  }
  std::size_t used() const { return used_; }

 private:
  std::span<char> out_;
  std::size_t used_ = 0;
};

// Joins a folder and a file name into a fixed buffer; false when it does not fit.
bool join_path(char (&out)[4096], const char* folder, const char* name) {
  std::size_t folder_length = std::strlen(folder);
  std::size_t name_length = std::strlen(name);
  if (folder_length + 1 + name_length + 1 > sizeof out) {
    return false;
  }
  std::memcpy(out, folder, folder_length);
  out[folder_length] = '/';
  std::memcpy(out + folder_length + 1, name, name_length + 1);
  return true;
}

// Creates a folder and its missing parents, as mkdir -p does.
bool make_folders(const char* folder) {
  char path[4096];
  std::size_t length = std::strlen(folder);
  if (length == 0 || length >= sizeof path) {
    return false;
  }
  std::memcpy(path, folder, length + 1);
  for (std::size_t i = 1; i <= length; ++i) {
    if (path[i] == '/' || path[i] == '\0') {
      char kept = path[i];
      path[i] = '\0';
      if (mkdir(path, 0777) != 0 && errno != EEXIST) {
        return false;
      }
      path[i] = kept;
    }
  }
  return true;
}

// Set once at installation, so the signal path reads no environment and calls no loader.
struct InstalledHook {
  char version[64] = {};
  char folder[4096] = {};
  bool has_folder = false;
  std::uintptr_t load_address = 0;
  std::terminate_handler previous_terminate = nullptr;
};

InstalledHook installed;
std::atomic<bool> hook_installed{false};
// A failure already recorded by the terminate handler is not recorded again by SIGABRT.
std::atomic<bool> terminating{false};

int load_address_of_executable(dl_phdr_info* info, std::size_t, void* out) {
  std::uintptr_t lowest = UINTPTR_MAX;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    if (info->dlpi_phdr[i].p_type == PT_LOAD && info->dlpi_phdr[i].p_vaddr < lowest) {
      lowest = info->dlpi_phdr[i].p_vaddr;
    }
  }
  *static_cast<std::uintptr_t*>(out) = info->dlpi_addr + (lowest == UINTPTR_MAX ? 0 : lowest);
  return 1;  // The first object listed is the executable.
}

std::int64_t now_seconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

void write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, data, size);
    if (written <= 0) {
      return;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

// Writes the record and the usual panic message. Signal-safe when `message` is.
void record(std::string_view file, std::uint32_t line, std::uint32_t column,
            std::optional<std::string_view> message, bool standard_message) {
  void* addresses[kPanicBacktraceFrames];
  int depth = backtrace(addresses, static_cast<int>(kPanicBacktraceFrames));
  PanicRecordFields fields{now_seconds(),
                           installed.version,
                           current_thread_name(),
                           file,
                           line,
                           column,
                           message,
                           installed.load_address,
                           std::span<void* const>(addresses, depth > 0 ? depth : 0)};
  static char buffer[16384];
  static std::atomic<bool> busy{false};
  // Two threads failing at once: the second writes from its own stack-sized slice.
  char local[4096];
  bool mine = !busy.exchange(true);
  std::span<char> out = mine ? std::span<char>(buffer) : std::span<char>(local);
  std::size_t length = format_panic_record(fields, out);
  if (installed.has_folder) {
    append_panic_record(installed.folder, std::string_view(out.data(), length));
  }
  if (standard_message) {
    Writer line_writer(out);
    line_writer.text("thread '");
    line_writer.text(current_thread_name());
    line_writer.text("' panicked at ");
    line_writer.text(file);
    line_writer.text(":");
    line_writer.decimal(line);
    line_writer.text(":");
    line_writer.decimal(column);
    line_writer.text(":\n");
    if (message) {
      line_writer.text(*message);
      line_writer.text("\n");
    }
    write_all(STDERR_FILENO, out.data(), line_writer.used());
  }
  if (mine) {
    busy = false;
  }
}

const char* signal_name(int signal) {
  switch (signal) {
    case SIGSEGV:
      return "fatal signal SIGSEGV";
    case SIGBUS:
      return "fatal signal SIGBUS";
    case SIGILL:
      return "fatal signal SIGILL";
    case SIGFPE:
      return "fatal signal SIGFPE";
    default:
      return "fatal signal SIGABRT";
  }
}

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

void on_fatal_signal(int signal) {
  if (!terminating.exchange(true)) {
    record("<signal>", static_cast<std::uint32_t>(signal), 0, std::string_view(signal_name(signal)),
           true);
  }
  ::signal(signal, SIG_DFL);
  raise(signal);
}

void on_terminate() {
  if (!terminating.exchange(true)) {
    std::string message = "terminate called without an active exception";
    if (std::exception_ptr current = std::current_exception()) {
      try {
        std::rethrow_exception(current);
      } catch (const std::exception& error) {
        message = error.what();
      } catch (...) {
        message = "an exception that is not a std::exception";
      }
    }
    record("<uncaught exception>", 0, 0, message, true);
  }
  if (installed.previous_terminate) {
    installed.previous_terminate();
  }
  std::abort();
}

}  // namespace

void set_current_thread_name(const char* name) {
  thread_name = name;
}

const char* current_thread_name() {
  return thread_name ? thread_name : "<unnamed>";
}

CivilTime civil_time_from_unix(std::int64_t seconds) {
  if (seconds < 0) {
    seconds = 0;
  }
  std::int64_t days = seconds / 86400;
  std::int64_t rest = seconds % 86400;
  // Days to civil date, after Howard Hinnant's algorithm for the proleptic Gregorian calendar.
  days += 719468;
  std::int64_t era = days / 146097;
  std::int64_t day_of_era = days - era * 146097;
  std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  std::int64_t month_index = (5 * day_of_year + 2) / 153;
  unsigned day = static_cast<unsigned>(day_of_year - (153 * month_index + 2) / 5 + 1);
  unsigned month = static_cast<unsigned>(month_index < 10 ? month_index + 3 : month_index - 9);
  std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  return {year,
          month,
          day,
          static_cast<unsigned>(rest / 3600),
          static_cast<unsigned>(rest % 3600 / 60),
          static_cast<unsigned>(rest % 60)};
}

std::size_t format_panic_record(const PanicRecordFields& fields, std::span<char> out) {
  Writer w(out);
  CivilTime time = civil_time_from_unix(fields.unix_seconds);
  w.decimal(static_cast<std::uint64_t>(time.year), 4);
  w.text("-");
  w.decimal(time.month, 2);
  w.text("-");
  w.decimal(time.day, 2);
  w.text(" ");
  w.decimal(time.hour, 2);
  w.text(":");
  w.decimal(time.minute, 2);
  w.text(":");
  w.decimal(time.second, 2);
  w.text(" UTC  Pagewell ");
  w.text(fields.version);
  w.text("  thread '");
  w.text(fields.thread);
  w.text("'\npanicked at ");
  w.text(fields.file);
  w.text(":");
  w.decimal(fields.line);
  w.text(":");
  w.decimal(fields.column);
  if (fields.message) {
    w.text(":\n");
    w.text(*fields.message);
  }
  w.text("\narch x86_64  load ");
  w.hex(fields.load_address);
  w.text("\naddresses");
  for (void* address : fields.addresses) {
    w.text(" ");
    w.hex(reinterpret_cast<std::uintptr_t>(address));
  }
  w.text("\n\n");
  return w.used();
}

std::optional<std::string> panic_log_folder(const EnvironmentLookup& lookup) {
  const char* state = lookup("XDG_STATE_HOME");
  if (state && state[0] == '/') {
    return std::string(state) + "/Pagewell";
  }
  const char* home = lookup("HOME");
  if (home && home[0] != '\0') {
    return std::string(home) + "/.local/state/Pagewell";
  }
  return std::nullopt;
}

void append_panic_record(const char* folder, std::string_view record) {
  if (!make_folders(folder)) {
    return;
  }
  char log[4096];
  char previous[4096];
  if (!join_path(log, folder, "panic.log") || !join_path(previous, folder, "panic.log.1")) {
    return;
  }
  struct stat status {};
  if (lstat(log, &status) == 0 && status.st_size > kPanicLogRotateBytes) {
    rename(log, previous);
  }
  int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    return;
  }
  write_all(fd, record.data(), record.size());
  close(fd);
}

void install_panic_log_hook(std::string_view version) {
  if (hook_installed.exchange(true)) {
    return;
  }
  std::size_t length = std::min(version.size(), sizeof installed.version - 1);
  std::memcpy(installed.version, version.data(), length);
  if (auto folder = panic_log_folder([](const char* name) { return std::getenv(name); });
      folder && folder->size() < sizeof installed.folder) {
    std::memcpy(installed.folder, folder->c_str(), folder->size() + 1);
    installed.has_folder = true;
  }
  dl_iterate_phdr(load_address_of_executable, &installed.load_address);
  // backtrace loads its unwinder on first use, which allocates; do that now, not in a handler.
  void* warm_up[1];
  backtrace(warm_up, 1);
  installed.previous_terminate = std::set_terminate(on_terminate);
  for (int signal : kFatalSignals) {
    struct sigaction action {};
    action.sa_handler = on_fatal_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(signal, &action, nullptr);
  }
}

void record_panic(std::string_view message, PanicMessage echo, std::source_location where) {
  record(where.file_name(), where.line(), where.column(), message,
         echo == PanicMessage::ToStandardError);
}

}  // namespace pagewell
