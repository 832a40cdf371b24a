#pragma once

#include <exception>
#include <mutex>
#include <optional>

namespace pagewell {

/// A mutex around a value that marks itself broken when an exception leaves while it is held,
/// so later takers know the value may be half-changed. A merely held lock makes takers wait.
template <typename T>
class PoisonableMutex {
 public:
  class Guard {
   public:
    Guard(std::unique_lock<std::mutex> lock, PoisonableMutex& owner)
        : lock_(std::move(lock)), owner_(owner), exceptions_(std::uncaught_exceptions()) {}
    ~Guard() {
      if (std::uncaught_exceptions() > exceptions_) {
        owner_.poisoned_ = true;
      }
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    T& operator*() { return owner_.value_; }
    T* operator->() { return &owner_.value_; }

   private:
    std::unique_lock<std::mutex> lock_;
    PoisonableMutex& owner_;
    int exceptions_;
  };

  /// The guard, or nothing when an earlier holder failed midway.
  std::optional<Guard> lock() {
    std::unique_lock<std::mutex> held(mutex_);
    if (poisoned_) {
      return std::nullopt;
    }
    return std::optional<Guard>(std::in_place, std::move(held), *this);
  }

  bool poisoned() const {
    std::lock_guard<std::mutex> held(mutex_);
    return poisoned_;
  }

 private:
  mutable std::mutex mutex_;
  bool poisoned_ = false;
  T value_{};
};

}  // namespace pagewell
