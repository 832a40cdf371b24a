#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/notch/escape_wishes.h"
#include "shell/main_thread.h"

namespace pagewell::shell {

/// Escape grabbed for the whole X display through keybinder. keybinder lives on the main
/// thread, so a grab asked for elsewhere is handed there and waited for; `cancel` ends such
/// waits for good once the main loop is going away.
class KeybinderEscapeKey : public EscapeHotKey {
 public:
  /// Made on the main thread; `on_press` runs there for every press while Escape is grabbed.
  KeybinderEscapeKey(MainThreadPoster poster, std::function<void()> on_press);
  ~KeybinderEscapeKey() override;

  bool grab(std::string& error) override;
  bool release(std::string& error) override;
  /// Later grabs and releases from other threads fail at once instead of waiting.
  void cancel();

 private:
  bool on_main_thread(const std::function<bool(std::string&)>& work, std::string& error);
  bool grab_here(std::string& error);
  bool release_here(std::string& error);

  MainThreadPoster poster_;
  std::thread::id main_thread_;
  std::shared_ptr<std::function<void()>> on_press_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool cancelled_ = false;
};

}  // namespace pagewell::shell
