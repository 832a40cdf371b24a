#include "core/large_stack_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <stdexcept>

namespace pagewell {
namespace {

TEST(RunOnThreadWithStack, runs_the_body_on_a_named_thread_with_the_requested_stack) {
  std::size_t stack_bytes = 0;
  char name[16] = {};
  ThreadRun run =
      run_on_thread_with_stack(kContextThreadStackBytes, "pagewell-context-builder", [&] {
        pthread_attr_t attributes;
        ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
        pthread_attr_getstacksize(&attributes, &stack_bytes);
        pthread_attr_destroy(&attributes);
        pthread_getname_np(pthread_self(), name, sizeof name);
      });
  EXPECT_EQ(run.outcome, ThreadOutcome::Completed);
  EXPECT_GE(stack_bytes, 8u * 1024 * 1024);
  EXPECT_STREQ(name, "pagewell-contex");
}

TEST(RunOnThreadWithStack, reports_an_exception_as_a_panic_with_its_message) {
  ThreadRun run = run_on_thread_with_stack(kContextThreadStackBytes, "panics",
                                           [] { throw std::logic_error("broken constant"); });
  EXPECT_EQ(run.outcome, ThreadOutcome::Panicked);
  EXPECT_EQ(run.panic_message, "broken constant");
}

TEST(RunOnThreadWithStack, reports_a_stack_the_system_refuses_as_a_failed_spawn) {
  bool ran = false;
  ThreadRun run = run_on_thread_with_stack(1, "tiny", [&] { ran = true; });
  EXPECT_EQ(run.outcome, ThreadOutcome::SpawnFailed);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace pagewell
