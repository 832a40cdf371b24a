#include "shell/single_instance.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "host_commands.h"
#include "host_under_test.h"

namespace pagewell::testing {
namespace {

// Starts the built host as a second launch and waits, serving this process's bus meanwhile, for
// it to hand over and end; its exit status.
std::optional<int> second_launch(std::vector<std::string> arguments) {
  std::vector<char*> argv{const_cast<char*>(PAGEWELL_EXECUTABLE)};
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  GPid pid = 0;
  g_autoptr(GError) error = nullptr;
  if (!g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                     &pid, &error)) {
    ADD_FAILURE() << error->message;
    return std::nullopt;
  }
  int status = 0;
  if (!pump_until([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 60s)) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return std::nullopt;
  }
  return WIFEXITED(status) ? std::optional(WEXITSTATUS(status)) : std::nullopt;
}

class SingleInstance : public ::testing::Test {
 protected:
  SingleInstance() : instance(host.context().identity.identifier) {
    instance.on_reopen([this] {
      ++reopens;
      show_main_window(host.application());
    });
    instance.on_open([this](std::vector<std::string> links) {
      opened.push_back(links);
      show_main_window(host.application());
    });
  }

  HostUnderTest host;
  shell::SingleInstance instance;
  int reopens = 0;
  std::vector<std::vector<std::string>> opened;
};

TEST_F(SingleInstance, shows_the_hidden_main_window_when_the_program_is_launched_again) {
  ASSERT_FALSE(instance.is_secondary());
  ASSERT_TRUE(host.wait_for_loads(1));
  ASSERT_FALSE(host.main_window().is_visible());
  EXPECT_EQ(second_launch({}), 0);
  ASSERT_TRUE(pump_until([&] { return reopens == 1; }, 60s));
  EXPECT_TRUE(host.main_window().is_visible());
}

TEST_F(SingleInstance, hands_the_links_of_a_second_launch_to_the_running_program) {
  ASSERT_TRUE(host.wait_for_loads(1));
  EXPECT_EQ(second_launch({"pagewell://p/abc"}), 0);
  ASSERT_TRUE(pump_until([&] { return !opened.empty(); }, 60s));
  EXPECT_EQ(opened, (std::vector<std::vector<std::string>>{{"pagewell://p/abc"}}));
  EXPECT_EQ(reopens, 0);
  EXPECT_TRUE(host.main_window().is_visible());
}

}  // namespace
}  // namespace pagewell::testing
