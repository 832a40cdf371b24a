#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace pagewell {

/// The global Escape key grab. keybinder in the host; a recording fake in tests.
class EscapeHotKey {
 public:
  virtual ~EscapeHotKey() = default;
  /// Grabs Escape; false with `error` filled when another client holds it.
  virtual bool grab(std::string& error) = 0;
  /// Gives Escape back; false with `error` filled when that failed.
  virtual bool release(std::string& error) = 0;
};

/// Who wants Escape grabbed.
enum class EscapeOwner : std::uint8_t { Tile, Notch };

/// Holds Escape only while the tile or the notch panel wants it, because a grabbed Escape is taken
/// from every other application. Callable from any thread.
class EscapeWishes {
 public:
  explicit EscapeWishes(EscapeHotKey& key) : key_(key) {}
  /// Stores the owner's wish and grabs or releases Escape to match; a failure is logged and the
  /// wish kept, so the next call tries again.
  void set_escape_wanted(EscapeOwner owner, bool on);
  /// Whether Escape is held now. Never waits: a grab or release under way on another thread may
  /// itself be waiting for the caller's thread (keybinder's work runs on the main thread).
  bool grabbed() const { return grabbed_; }

 private:
  EscapeHotKey& key_;
  mutable std::mutex mutex_;
  bool tile_ = false;
  bool notch_ = false;
  std::atomic<bool> grabbed_ = false;
};

}  // namespace pagewell
