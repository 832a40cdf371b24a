/*
 * Drives CommandDispatcher with a small command table, a pool of two workers and a collector for
 * answers. A call is looked up by name, checked against the window it came from, and then run
 * either inside dispatch or on a worker. The tests demand exactly one answer for each handled
 * call, none for an unknown name, and main-thread commands that still answer while both workers
 * are blocked.
 */
#include "core/command_dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>

#include "core/command_arguments.h"

namespace pagewell {
namespace {

using namespace std::chrono_literals;

// Collects answers and counts them, from any thread.
struct Answers {
  // Guards received, because answers of worker commands arrive on another thread.
  std::mutex mutex;
  std::vector<CommandAnswer> received;

  // The returned callback keeps a pointer to this object, so an Answers must outlive each call
  // that was given its responder.
  CommandResponder responder() {
    return [this](CommandAnswer answer) {
      std::lock_guard lock(mutex);
      received.push_back(std::move(answer));
    };
  }
  // Polls for up to five seconds and returns false on timeout, so a lost answer fails the test
  // instead of hanging it.
  bool wait_for(std::size_t count) {
    for (auto until = std::chrono::steady_clock::now() + 5s;
         std::chrono::steady_clock::now() < until;) {
      {
        // The inner block releases the lock before the sleep, otherwise the responder could hardly
        // get in to add its answer.
        std::lock_guard lock(mutex);
        if (received.size() >= count)
          return true;
      }
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }
};

// The main window is the default caller, which satisfies MainWindowOnly commands. Tests pass
// another label to be refused.
CommandCall call_of(std::string name, nlohmann::json args, std::string window = "main") {
  CommandCall call;
  call.name = std::move(name);
  call.args = std::move(args);
  call.window_label = std::move(window);
  return call;
}

class Dispatcher : public ::testing::Test {
 protected:
  Dispatcher() {
    // The body counter goes up only after the arguments were read without error, so bodies_run
    // counts successful runs and not attempts.
    table.add("notch_pin", {CommandThread::Main, CommandCaller::AnyWindow,
                            [this](const CommandCall& call) -> CommandAnswer {
                              ArgumentReader read(call.name, call.args);
                              bool on = read.boolean("on");
                              if (read.failed())
                                return read.error();
                              ++bodies_run;
                              return on;
                            }});
    table.add("archive_abort", {CommandThread::Worker, CommandCaller::MainWindowOnly,
                                [this](const CommandCall& call) -> CommandAnswer {
                                  ArgumentReader read(call.name, call.args);
                                  read.u32("id");
                                  if (read.failed())
                                    return read.error();
                                  ++bodies_run;
                                  return nullptr;
                                }});
    // Throws on purpose, to show that an exception in a worker body becomes an error answer.
    table.add("explode",
              {CommandThread::Worker, CommandCaller::AnyWindow,
               [](const CommandCall&) -> CommandAnswer { throw std::runtime_error("boom"); }});
  }

  // The dispatcher is built from the table and the pool, so both must be declared before it.
  // Commands are added after it is constructed, here and inside one test, so it has to see later
  // additions to the table.
  CommandTable table;
  WorkerPool workers{2};
  std::vector<std::string> failures;
  // Atomic because bodies on the main thread and on workers both increase it.
  std::atomic<int> bodies_run{0};
  CommandDispatcher dispatcher{table, workers,
                               [this](const std::string& message) { failures.push_back(message); }};
  Answers answers;
};

// Names must match exactly, including case and trailing spaces. For an unknown one the responder
// is never called, so the caller has to answer itself, with command_not_found_text for example.
TEST_F(Dispatcher, leaves_unknown_and_differently_cased_names_unhandled) {
  for (const char* name : {"notch_hidden", "Notch_pin", "NOTCH_PIN", "notch_pin "}) {
    EXPECT_EQ(dispatcher.dispatch(call_of(name, {}), answers.responder()),
              DispatchOutcome::NotHandled)
        << name;
  }
  EXPECT_TRUE(answers.received.empty());
  EXPECT_EQ(command_not_found_text("notch_hidden"), "Command notch_hidden not found");
}

TEST_F(Dispatcher, answers_each_call_exactly_once_whatever_its_outcome) {
  struct Row {
    CommandCall call;
    CommandAnswer expected;
  };
  // The notch row with id -1 expects "not allowed" and not the argument error, which shows that
  // the window check comes before the body reads anything.
  const Row rows[] = {
      {call_of("notch_pin", {{"on", true}}), nlohmann::json(true)},
      {call_of("notch_pin", nlohmann::json::object()),
       CommandError{
           "invalid args `on` for command `notch_pin`: command notch_pin missing required key on"}},
      {call_of("archive_abort", {{"id", -1}}),
       CommandError{"invalid args `id` for command `archive_abort`: invalid value: integer `-1`, "
                    "expected u32"}},
      {call_of("archive_abort", {{"id", -1}}, "notch"), CommandError{"not allowed"}},
      {call_of("archive_abort", {{"id", 3}}), nlohmann::json(nullptr)},
      {call_of("explode", {}, "notch"), CommandError{"command explode failed: boom"}},
  };
  for (const Row& row : rows) {
    Answers one;
    // Handled means that the command exists and will be answered. Calls that end in an error
    // return it too.
    EXPECT_EQ(dispatcher.dispatch(row.call, one.responder()), DispatchOutcome::Handled);
    ASSERT_TRUE(one.wait_for(1)) << row.call.name;
    // Leaves time for a wrong second answer to arrive before the count is checked.
    std::this_thread::sleep_for(20ms);
    std::lock_guard lock(one.mutex);
    ASSERT_EQ(one.received.size(), 1u) << row.call.name;
    EXPECT_EQ(one.received[0], row.expected) << row.call.name << " " << row.call.args.dump();
  }
  // Only notch_pin with true and archive_abort with id 3 get that far, which makes two.
  EXPECT_EQ(bodies_run, 2) << "a failed argument or caller check runs no body";
  // The failure callback hears about thrown exceptions only. Errors a body returns, or a refused
  // window, are not reported there.
  EXPECT_EQ(failures, std::vector<std::string>{"command explode failed: boom"});
}

// Two blocked writes occupy the whole pool of two, so an answer to notch_pin can only come from
// the calling thread.
TEST_F(Dispatcher, keeps_main_thread_commands_answering_while_worker_bodies_are_slow) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> running{0};
  // The body captures locals of this test by reference, so both runs must finish before the test
  // returns. Setting the promise and waiting for two answers at the end sees to that.
  table.add("archive_write", {CommandThread::Worker, CommandCaller::MainWindowOnly,
                              [&](const CommandCall&) -> CommandAnswer {
                                ++running;
                                released.wait();
                                return nullptr;
                              }});
  dispatcher.dispatch(call_of("archive_write", nullptr), answers.responder());
  dispatcher.dispatch(call_of("archive_write", nullptr), answers.responder());
  // Waits until both bodies have really started. Without this the quick call might run while a
  // worker is still free and prove nothing.
  for (auto until = std::chrono::steady_clock::now() + 5s;
       running < 2 && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(running, 2) << "both writes run at the same time";

  Answers quick;
  dispatcher.dispatch(call_of("notch_pin", {{"on", false}}), quick.responder());
  // No lock or wait is needed, since a main-thread command runs and answers inside dispatch
  // itself.
  EXPECT_EQ(quick.received.size(), 1u) << "answered before dispatch returned";
  release.set_value();
  EXPECT_TRUE(answers.wait_for(2));
}

}  // namespace
}  // namespace pagewell
