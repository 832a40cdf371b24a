#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace pagewell {

/// The five switches the hot-corner thread runs by, behind one mutex; a change wakes the thread
/// through the condition variable.
class HotCornerState {
 public:
  struct Switches {
    bool corner_on = false;
    bool bottom_right = false;
    bool drops = false;
    bool notch_on = false;
    bool notch_drops = false;
    bool operator==(const Switches&) const = default;
  };

  /// Stores the corner switches; true, and the thread woken, only when either changed.
  bool set_corner(bool on, bool bottom_right);
  /// Stores the notch switches; true, and the thread woken, only when either changed.
  bool set_notch(bool on, bool drops);
  /// Stores the corner's drop switch; true, and the thread woken, only when it changed.
  bool set_drops(bool on);
  Switches switches() const;
  /// The switches while the caller holds `mutex()`.
  Switches switches_locked() const { return switches_; }
  /// The title of the quick note a click on the tile resumes; none when blank.
  void set_note_title(std::optional<std::string> title);
  std::optional<std::string> note_title() const;
  /// How many times the thread was woken.
  std::uint64_t notifications() const;
  /// Ends the thread's waits for good; the application is going away.
  void request_stop();
  /// Whether `request_stop` was called; read under the mutex.
  bool stop_requested_locked() const { return stop_; }
  std::condition_variable& changed() { return changed_; }
  std::mutex& mutex() { return mutex_; }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  Switches switches_;
  std::uint64_t notifications_ = 0;
  bool stop_ = false;
  std::optional<std::string> note_title_;
};

}  // namespace pagewell
