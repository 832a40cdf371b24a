#pragma once

#include <functional>
#include <string>

#include "core/command_dispatcher.h"
#include "shell/main_thread.h"

typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;
typedef struct _WebKitWebView WebKitWebView;

namespace pagewell::shell {

/// Finds the label of the window that holds a web view; empty when it is none of ours.
using WindowLabelLookup = std::function<std::string(WebKitWebView*)>;

/// Carries command calls from pages to the dispatcher and their answers back: each call is a
/// POST to the app origin's IPC path, checked for the launch key, the app origin and a window of
/// ours, and answered exactly once with the command's JSON, bytes or error text.
class CommandBridge {
 public:
  CommandBridge(CommandDispatcher& dispatcher, WindowLabelLookup window_label,
                MainThreadPoster poster, std::string launch_key);

  /// Serves an IPC request and answers true; false (and nothing done) for any other URL.
  bool handle(WebKitURISchemeRequest* request);

  const std::string& launch_key() const { return launch_key_; }

 private:
  CommandDispatcher& dispatcher_;
  WindowLabelLookup window_label_;
  MainThreadPoster poster_;
  std::string launch_key_;
};

}  // namespace pagewell::shell
