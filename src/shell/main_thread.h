#pragma once

#include <functional>
#include <memory>

namespace pagewell::shell {

class Application;

/// Hands work from any thread to the main thread's event loop. Work posted after the
/// application is gone is dropped there, so a late timer thread cannot touch a dead window.
class MainThreadPoster {
 public:
  void post(std::function<void(Application&)> work) const;
  /// Whether the application still exists; a worker waiting on the main thread stops waiting
  /// once it is gone, since its work will never run.
  bool application_alive() const { return !application_.expired(); }

 private:
  friend class Application;
  explicit MainThreadPoster(std::weak_ptr<Application*> application)
      : application_(std::move(application)) {}

  std::weak_ptr<Application*> application_;
};

}  // namespace pagewell::shell
