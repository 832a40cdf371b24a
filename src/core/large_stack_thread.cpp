#include "core/large_stack_thread.h"

#include <pthread.h>

#include <exception>

namespace pagewell {
namespace {

struct ThreadStart {
  std::string name;
  const std::function<void()>* body;
  ThreadRun run;
};

void* thread_main(void* argument) {
  auto* start = static_cast<ThreadStart*>(argument);
  // Linux limits thread names to 15 bytes.
  pthread_setname_np(pthread_self(), start->name.substr(0, 15).c_str());
  try {
    (*start->body)();
  } catch (const std::exception& error) {
    start->run = {ThreadOutcome::Panicked, error.what()};
  } catch (...) {
    start->run = {ThreadOutcome::Panicked, "unknown exception"};
  }
  return nullptr;
}

}  // namespace

ThreadRun run_on_thread_with_stack(std::size_t stack_bytes, const std::string& name,
                                   const std::function<void()>& body) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) {
    return {ThreadOutcome::SpawnFailed, {}};
  }
  ThreadStart start{name, &body, {}};
  pthread_t thread;
  bool spawned = pthread_attr_setstacksize(&attributes, stack_bytes) == 0 &&
                 pthread_create(&thread, &attributes, thread_main, &start) == 0;
  pthread_attr_destroy(&attributes);
  if (!spawned) {
    return {ThreadOutcome::SpawnFailed, {}};
  }
  pthread_join(thread, nullptr);
  return start.run;
}

}  // namespace pagewell
