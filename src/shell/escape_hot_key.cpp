#include "shell/escape_hot_key.h"

#include <keybinder.h>

#include "shell/global_shortcut.h"

namespace pagewell::shell {
namespace {

constexpr const char* kEscape = "Escape";

void on_escape(const char*, void* data) {
  (*static_cast<std::function<void()>*>(data))();
}

}  // namespace

KeybinderEscapeKey::KeybinderEscapeKey(MainThreadPoster poster, std::function<void()> on_press)
    : poster_(std::move(poster)),
      main_thread_(std::this_thread::get_id()),
      on_press_(std::make_shared<std::function<void()>>(std::move(on_press))) {}

KeybinderEscapeKey::~KeybinderEscapeKey() {
  cancel();
}

void KeybinderEscapeKey::cancel() {
  std::lock_guard lock(mutex_);
  cancelled_ = true;
  done_.notify_all();
}

bool KeybinderEscapeKey::grab(std::string& error) {
  return on_main_thread([this](std::string& e) { return grab_here(e); }, error);
}

bool KeybinderEscapeKey::release(std::string& error) {
  return on_main_thread([this](std::string& e) { return release_here(e); }, error);
}

bool KeybinderEscapeKey::grab_here(std::string& error) {
  if (auto failure = prepare_global_shortcuts()) {
    error = *failure;
    return false;
  }
  if (!keybinder_bind(kEscape, on_escape, on_press_.get())) {
    error = "Escape is held by another application";
    return false;
  }
  return true;
}

bool KeybinderEscapeKey::release_here(std::string& error) {
  if (auto failure = prepare_global_shortcuts()) {
    error = *failure;
    return false;
  }
  keybinder_unbind(kEscape, on_escape);
  return true;
}

bool KeybinderEscapeKey::on_main_thread(const std::function<bool(std::string&)>& work,
                                        std::string& error) {
  if (std::this_thread::get_id() == main_thread_) {
    return work(error);
  }
  struct Outcome {
    bool finished = false;
    bool ok = false;
    std::string error;
  };
  auto outcome = std::make_shared<Outcome>();
  poster_.post([this, work, outcome](Application&) {
    std::string failure;
    bool ok = work(failure);
    std::lock_guard lock(mutex_);
    outcome->ok = ok;
    outcome->error = failure;
    outcome->finished = true;
    done_.notify_all();
  });
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return outcome->finished || cancelled_; });
  if (!outcome->finished) {
    error = "the main loop has ended";
    return false;
  }
  error = outcome->error;
  return outcome->ok;
}

}  // namespace pagewell::shell
