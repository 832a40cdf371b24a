#pragma once

namespace pagewell {

/// What a window does when the process behind its page ends without the host asking.
enum class PageRecovery { Reload, ShowMessage };

/// Reloads a page whose process ended, once: a page that takes its process down again would
/// otherwise reload for ever, so the next end shows a message with a way to reload instead. A
/// reload the person asks for from that message allows one more automatic reload.
class PageProcessRecovery {
 public:
  PageRecovery process_ended();
  void reloaded_by_person();

 private:
  bool reloaded_ = false;
};

}  // namespace pagewell
