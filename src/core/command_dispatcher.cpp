/*
 * Looks up a command, checks the calling window and runs its body, either directly or as a worker
 * task. Both routes go through run_body, which turns an exception from the body into a reported
 * error answer. An unknown name is left unanswered for the caller.
 */
#include "core/command_dispatcher.h"

#include <exception>
#include <memory>

namespace pagewell {
namespace {

constexpr std::string_view kMainWindowLabel = "main";

CommandAnswer run_body(const CommandEntry& entry, const CommandCall& call,
                       const CommandFailureReporter& report_failure) {
  std::string message;
  try {
    return entry.body(call);
  } catch (const std::exception& error) {
    // Copied here because the exception, and the text what() points to, may be gone after the
    // handler.
    message = error.what();
  } catch (...) {
    message = "a non-standard exception";
  }
  // Calling an empty std::function would itself throw, so a missing reporter is skipped.
  if (report_failure) {
    report_failure("command " + call.name + " failed: " + message);
  }
  return CommandError{"command " + call.name + " failed: " + message};
}

}  // namespace

std::string command_not_found_text(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

CommandDispatcher::CommandDispatcher(const CommandTable& table, WorkerPool& workers,
                                     CommandFailureReporter report_failure)
    : table_(table), workers_(workers), report_failure_(std::move(report_failure)) {}

DispatchOutcome CommandDispatcher::dispatch(CommandCall call, CommandResponder respond) {
  const CommandEntry* entry = table_.find(call.name);
  if (!entry) {
    return DispatchOutcome::NotHandled;
  }
  if (entry->caller == CommandCaller::MainWindowOnly && call.window_label != kMainWindowLabel) {
    respond(CommandError{"not allowed"});
    return DispatchOutcome::Handled;
  }
  if (entry->thread == CommandThread::Main) {
    respond(run_body(*entry, call, report_failure_));
    return DispatchOutcome::Handled;
  }
  auto shared_call = std::make_shared<CommandCall>(std::move(call));
  // The task keeps a pointer to the table entry and to this dispatcher, so both must outlive the
  // queued work. The shared pointer lets the task be copied without copying the call's body bytes.
  workers_.submit([entry, shared_call, respond = std::move(respond), this] {
    respond(run_body(*entry, *shared_call, report_failure_));
  });
  return DispatchOutcome::Handled;
}

}  // namespace pagewell
