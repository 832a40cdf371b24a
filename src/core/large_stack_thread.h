#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace pagewell {

/// Stack of the thread that builds the application context.
inline constexpr std::size_t kContextThreadStackBytes = 8 * 1024 * 1024;

enum class ThreadOutcome { Completed, SpawnFailed, Panicked };

struct ThreadRun {
  ThreadOutcome outcome = ThreadOutcome::Completed;
  /// What the body threw, when it panicked.
  std::string panic_message;
};

/// Runs `body` on a new thread with the given stack size and name, and waits for it.
/// An exception escaping `body` is caught on that thread and reported as Panicked.
ThreadRun run_on_thread_with_stack(std::size_t stack_bytes, const std::string& name,
                                   const std::function<void()>& body);

}  // namespace pagewell
