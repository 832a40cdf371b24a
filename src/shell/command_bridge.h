#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/command_dispatcher.h"
#include "shell/main_thread.h"
#include "shell/web_view.h"

typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;
typedef struct _WebKitWebView WebKitWebView;

namespace pagewell::shell {

/// Finds the label of the window that holds a web view; empty when it is none of ours.
using WindowLabelLookup = std::function<std::string(WebKitWebView*)>;

/// Carries command calls from pages to the dispatcher and their answers back. A call is a
/// script message with a reply (the fast path for JSON arguments) or a POST to the app origin's
/// IPC path (raw bodies and their headers). Either is checked for the launch key, the app origin
/// and a window of ours, and answered exactly once with the command's JSON, bytes or error text.
class CommandBridge {
 public:
  CommandBridge(CommandDispatcher& dispatcher, WindowLabelLookup window_label,
                MainThreadPoster poster, std::string launch_key);

  /// Serves an IPC request and answers true; false (and nothing done) for any other URL.
  bool handle(WebKitURISchemeRequest* request);

  /// Serves a script message {key, name, args} posted by the page of window `label`.
  void handle_message(const std::string& label, WebKitWebView* view, const std::string& json,
                      ScriptReply reply);

  const std::string& launch_key() const { return launch_key_; }

 private:
  void route_request(std::shared_ptr<WebKitURISchemeRequest> held, CommandCall call,
                     const std::string& view_uri);
  // Checks a service command's grant, dispatches, and answers names nobody serves.
  void route(CommandCall call, const std::string& view_uri, const CommandResponder& respond);

  CommandDispatcher& dispatcher_;
  WindowLabelLookup window_label_;
  MainThreadPoster poster_;
  std::string launch_key_;
};

}  // namespace pagewell::shell
