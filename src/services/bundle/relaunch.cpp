#include "services/bundle/relaunch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace pagewell::services {
namespace {

// The launch line runs the bundle's executable, named "pagewell" by the install target, in the
// background so the script can end while the new host keeps running.
constexpr std::string_view kRelaunchScript =
    "i=0\n"
    "while kill -0 \"$1\" 2>/dev/null && [ \"$i\" -lt 300 ]; do sleep 0.1; i=$((i+1)); done\n"
    "\"$2\"/Contents/MacOS/pagewell &\n"
    "if [ -n \"$3\" ]; then sleep 1; gio mount -u \"$3\" || true; fi";

class SpawnAttributes {
 public:
  SpawnAttributes() {
    posix_spawnattr_init(&attributes_);
    posix_spawn_file_actions_init(&actions_);
  }
  ~SpawnAttributes() {
    posix_spawnattr_destroy(&attributes_);
    posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;

  posix_spawnattr_t attributes_;
  posix_spawn_file_actions_t actions_;
};

// The host usually exits right after the spawn; when it does not (a failed move), a reaper
// keeps the finished script from lingering as a zombie.
void reap_in_background(pid_t child) {
  try {
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
  } catch (const std::system_error&) {
    // Without a thread the zombie is reaped when the host exits.
  }
}

}  // namespace

std::string_view relaunch_script() {
  return kRelaunchScript;
}

Result<Done> spawn_relaunch_script(const std::filesystem::path& bundle,
                                   const std::optional<std::filesystem::path>& mount_point) {
  SpawnAttributes spawn;
  posix_spawnattr_setflags(&spawn.attributes_, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&spawn.attributes_, 0);
  for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    posix_spawn_file_actions_addopen(&spawn.actions_, stream, "/dev/null",
                                     stream == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
  }
  std::string script(kRelaunchScript);
  std::string pid = std::to_string(getpid());
  std::string bundle_text = bundle.native();
  std::string mount_text = mount_point ? mount_point->native() : std::string();
  std::vector<char*> argv = {const_cast<char*>("/bin/sh"),
                             const_cast<char*>("-c"),
                             script.data(),
                             const_cast<char*>("pagewell-relaunch"),
                             pid.data(),
                             bundle_text.data(),
                             mount_text.data(),
                             nullptr};
  pid_t child = 0;
  int status =
      posix_spawn(&child, "/bin/sh", &spawn.actions_, &spawn.attributes_, argv.data(), environ);
  if (status != 0) {
    return Error{std::strerror(status)};
  }
  reap_in_background(child);
  return Done{};
}

}  // namespace pagewell::services
