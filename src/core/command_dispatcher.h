#pragma once

#include <functional>
#include <string>

#include "core/command_call.h"
#include "core/command_table.h"
#include "core/worker_pool.h"

namespace pagewell {

/// Takes a call's answer; called exactly once per call, on the main thread for main-thread
/// commands and on a worker thread for worker commands.
using CommandResponder = std::function<void(CommandAnswer)>;

/// Told about a body that threw, on the thread it threw on, before the call is answered.
using CommandFailureReporter = std::function<void(const std::string& message)>;

enum class DispatchOutcome { Handled, NotHandled };

/// The text a call of a name outside the table is answered with.
std::string command_not_found_text(std::string_view name);

/// Runs host commands from the command table: finds the entry, checks the calling window,
/// and runs the body at once or on the workers. Every handled call is answered exactly once.
class CommandDispatcher {
 public:
  CommandDispatcher(const CommandTable& table, WorkerPool& workers,
                    CommandFailureReporter report_failure);

  /// NotHandled (and no answer) when the name is not in the table; the caller then answers
  /// with command_not_found_text.
  DispatchOutcome dispatch(CommandCall call, CommandResponder respond);

 private:
  const CommandTable& table_;
  WorkerPool& workers_;
  CommandFailureReporter report_failure_;
};

}  // namespace pagewell
