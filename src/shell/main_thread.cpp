#include "shell/main_thread.h"

#include <glib.h>

namespace pagewell::shell {
namespace {

using Task = std::function<void()>;

gboolean run_task(gpointer data) {
  (*static_cast<Task*>(data))();
  return G_SOURCE_REMOVE;
}

void delete_task(gpointer data) {
  delete static_cast<Task*>(data);
}

}  // namespace

void MainThreadPoster::post(std::function<void(Application&)> work) const {
  // The weak pointer is only locked on the main thread, where the application is also
  // destroyed, so the check and the use cannot race.
  auto* task = new Task([application = application_, work = std::move(work)] {
    if (auto alive = application.lock()) {
      work(**alive);
    }
  });
  g_idle_add_full(G_PRIORITY_DEFAULT, run_task, task, delete_task);
}

}  // namespace pagewell::shell
