/*
 * Checks the poster that carries closures to the main loop: work posted from a second thread must
 * run on the thread that owns the application, and work posted once the application is destroyed
 * must be dropped without running.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host_under_test.h"

namespace pagewell::testing {
namespace {

TEST(MainThreadPoster, runs_work_from_another_thread_on_the_main_thread) {
  HostUnderTest host;
  std::atomic<bool> ran_on_main = false;
  const std::thread::id main_thread = std::this_thread::get_id();
  // The thread is joined before the loop is pumped, so posting must not wait for the main thread.
  std::thread([poster = host.application().main_thread_poster(), &ran_on_main, main_thread] {
    poster.post([&ran_on_main, main_thread](shell::Application& application) {
      ran_on_main =
          std::this_thread::get_id() == main_thread && application.find_window("main") != nullptr;
    });
  }).join();
  EXPECT_TRUE(pump_until([&] { return ran_on_main.load(); }, 5s));
}

TEST(MainThreadPoster, drops_work_that_arrives_after_the_application_is_gone) {
  auto host = std::make_unique<HostUnderTest>();
  shell::MainThreadPoster poster = host->application().main_thread_poster();
  host.reset();
  bool ran = false;
  poster.post([&ran](shell::Application&) { ran = true; });
  pump_for(200ms);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace pagewell::testing
