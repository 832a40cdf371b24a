#pragma once

#include <gio/gio.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pagewell::testing {

/// One Notify call as the server received it.
struct Notified {
  std::uint32_t replaces = 0;
  std::string summary;
  std::string body;
  std::vector<std::string> actions;
  std::string sound;
};

/// A notification server on the session bus that renders markup and offers buttons: it records
/// what it is asked to show and presses buttons when told. It runs on a thread and main context
/// of its own, so a client's blocking calls from the test's thread get their answers.
class FakeNotificationServer {
 public:
  FakeNotificationServer();
  ~FakeNotificationServer();
  FakeNotificationServer(const FakeNotificationServer&) = delete;
  FakeNotificationServer& operator=(const FakeNotificationServer&) = delete;

  /// The notices shown so far, oldest first.
  std::vector<Notified> notified();
  /// Presses `action` on the notice of this id, as a person would.
  void invoke(std::uint32_t id, const char* action);

 private:
  void run();
  static void on_method(GDBusConnection*, const char*, const char*, const char*, const char* method,
                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data);

  std::mutex mutex_;
  std::condition_variable changed_;
  bool ready_ = false;
  std::vector<Notified> notified_;
  std::uint32_t last_id_ = 0;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* connection_ = nullptr;
  std::thread thread_;
};

}  // namespace pagewell::testing
