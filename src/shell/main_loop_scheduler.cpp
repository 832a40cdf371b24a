#include "shell/main_loop_scheduler.h"

#include <glib.h>

namespace pagewell::shell {
namespace {

struct Timer {
  std::weak_ptr<bool> alive;
  std::function<void()> work;
};

gboolean fire(gpointer data) {
  auto* timer = static_cast<Timer*>(data);
  // The scheduler is destroyed on the main thread, where this runs too.
  if (timer->alive.lock()) {
    timer->work();
  }
  return G_SOURCE_REMOVE;
}

void delete_timer(gpointer data) {
  delete static_cast<Timer*>(data);
}

}  // namespace

void MainLoopScheduler::after(std::chrono::milliseconds delay, std::function<void()> work) {
  auto* timer = new Timer{alive_, std::move(work)};
  g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()), fire, timer,
                     delete_timer);
}

}  // namespace pagewell::shell
