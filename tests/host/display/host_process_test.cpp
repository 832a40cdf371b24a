/*
 * Starts the built host executable as a child process and judges it from outside, by the lines on
 * its standard error and by its exit status. HostProcess gives the child a scratch folder for its
 * data and cache, and ends the child and removes the folder when it goes out of scope. One test
 * sends a stop signal once the page has loaded. The other first takes the quick note shortcut in
 * the test process, so the child has to start without it.
 */
#include <glib.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shell/application.h"
#include "shell/global_shortcut.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The built host executable, started as a user would start it.
class HostProcess {
 public:
  explicit HostProcess(std::vector<std::string> arguments = {}) {
    std::string scratch =
        (std::filesystem::temp_directory_path() / "pagewell-process-XXXXXX").string();
    scratch_ = mkdtemp(scratch.data()) ? scratch : "";
    gchar** environment = g_get_environ();
    environment = g_environ_setenv(environment, "PAGEWELL_BENCH", "1", TRUE);
    environment =
        g_environ_setenv(environment, "XDG_DATA_HOME", (scratch_ + "/data").c_str(), TRUE);
    environment =
        g_environ_setenv(environment, "XDG_CACHE_HOME", (scratch_ + "/cache").c_str(), TRUE);
    // The pointers borrow from the by-value arguments, which live until the constructor ends and
    // so outlast the spawn. The list must end with a null.
    std::vector<char*> argv{const_cast<char*>(PAGEWELL_EXECUTABLE)};
    for (std::string& argument : arguments) {
      argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    g_autoptr(GError) error = nullptr;
    // Without the do-not-reap flag GLib would not leave the child for waitpid to collect, and its
    // exit status would be lost.
    spawned_ =
        g_spawn_async_with_pipes(nullptr, argv.data(), environment, G_SPAWN_DO_NOT_REAP_CHILD,
                                 nullptr, nullptr, &pid_, nullptr, nullptr, &stderr_, &error);
    g_strfreev(environment);
    EXPECT_TRUE(spawned_) << (error ? error->message : "");
  }

  ~HostProcess() {
    // A stored status means that the child has been reaped, after which its pid may belong to
    // another process and must not be killed.
    if (spawned_ && !exit_status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (stderr_ >= 0) {
      close(stderr_);
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
  }

  /// Reads standard error until a line starts with `prefix`.
  bool wait_for_line(const std::string& prefix, std::chrono::milliseconds deadline) {
    auto until = Clock::now() + deadline;
    while (Clock::now() < until) {
      // Lines up to and including the match are dropped, and later ones stay for the next call.
      // Waits must therefore follow the order in which the child prints.
      for (std::size_t end; (end = output_.find('\n')) != std::string::npos;) {
        bool found = output_.starts_with(prefix);
        output_.erase(0, end + 1);
        if (found) {
          return true;
        }
      }
      // Polls in slices of 50 ms so that a silent child cannot hold the loop past the deadline.
      pollfd readable{stderr_, POLLIN, 0};
      if (poll(&readable, 1, 50) > 0) {
        char buffer[4096];
        ssize_t count = read(stderr_, buffer, sizeof buffer);
        if (count <= 0) {
          return false;
        }
        output_.append(buffer, static_cast<std::size_t>(count));
      }
    }
    return false;
  }

  /// The exit status, once the process has ended within the deadline.
  std::optional<int> wait_for_exit(std::chrono::milliseconds deadline) {
    auto until = Clock::now() + deadline;
    while (Clock::now() < until) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        // This is the raw wait status, to be read with WIFEXITED and WEXITSTATUS.
        exit_status_ = status;
        return status;
      }
      g_usleep(10000);
    }
    return std::nullopt;
  }

  GPid pid() const { return pid_; }

 private:
  std::string scratch_;
  bool spawned_ = false;
  GPid pid_ = 0;
  int stderr_ = -1;
  std::string output_;
  std::optional<int> exit_status_;
};

TEST(HostProcess, ends_cleanly_with_status_zero_on_sigterm_and_sigint) {
  for (int signal : {SIGTERM, SIGINT}) {
    HostProcess host;
    ASSERT_TRUE(host.wait_for_line("[pagewell] page loaded ", 60s)) << "signal " << signal;
    kill(host.pid(), signal);
    auto status = host.wait_for_exit(60s);
    ASSERT_TRUE(status.has_value()) << "still running after signal " << signal;
    // A signal's default action would end the child without an exit code, so this shows that the
    // host handled it.
    EXPECT_TRUE(WIFEXITED(*status)) << "signal " << signal << " killed it";
    EXPECT_EQ(WEXITSTATUS(*status), 0);
  }
}

TEST(HostProcess, starts_normally_when_another_client_holds_the_quick_note_shortcut) {
  ASSERT_TRUE(pagewell::shell::initialize_toolkit());
  ASSERT_EQ(
      pagewell::shell::register_global_shortcut(pagewell::shell::kQuickNoteAccelerator, [] {}),
      std::nullopt);
  HostProcess host;
  EXPECT_TRUE(host.wait_for_line(
      "[pagewell] global shortcut for quick note not registered: <Ctrl><Alt>N is held by another "
      "application",
      60s));
  EXPECT_TRUE(host.wait_for_line("[pagewell] page loaded ", 60s));
}

}  // namespace
