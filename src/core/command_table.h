#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/command_call.h"

namespace pagewell {

/// Where a command's body runs: inside the dispatcher on the main thread, or as a task on the
/// worker pool so a slow body never stalls the windows.
enum class CommandThread { Main, Worker };

/// Which windows may call a command. MainWindowOnly answers "not allowed" to any other window
/// before a single argument is read.
enum class CommandCaller { AnyWindow, MainWindowOnly };

/// A command's body: reads its arguments from the call and gives its one answer. A body may
/// throw; the dispatcher turns that into an error answer.
using CommandBody = std::function<CommandAnswer(const CommandCall&)>;

/// One row of the command table.
struct CommandEntry {
  CommandThread thread = CommandThread::Main;
  CommandCaller caller = CommandCaller::AnyWindow;
  CommandBody body;
};

/// The host commands pages may call, by exact name. Filled before the event loop runs and only
/// read afterwards, so lookups need no lock.
class CommandTable {
 public:
  /// Adds a command. Adding a name twice is a programming error and throws std::logic_error.
  void add(std::string name, CommandEntry entry);
  /// The entry of exactly this name (case-sensitive); nullptr when there is none.
  const CommandEntry* find(std::string_view name) const;

 private:
  std::map<std::string, CommandEntry, std::less<>> entries_;
};

}  // namespace pagewell
