#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/command_call.h"
#include "shell/file_chooser.h"
#include "shell/web_view_options.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitWebContext WebKitWebContext;

namespace pagewell::shell {

/// The outcome of a script run in a page: its value as JSON text, or the error's message.
struct ScriptResult {
  bool ok = false;
  std::string value;
};

enum class PageLoadEvent { Started, Finished };

/// The way back to the script that posted a message: resolves its promise with an envelope
/// {ok, value} (the JSON answer or the error text) or {ok, base64} for bytes. Main thread only;
/// a reply dropped without an answer rejects the promise.
class ScriptReply {
 public:
  struct State;
  explicit ScriptReply(std::shared_ptr<State> state) : state_(std::move(state)) {}
  void answer(const CommandAnswer& answer) const;

 private:
  std::shared_ptr<State> state_;
};

/// A web view showing pages of the app origin, with the hooks the host talks to pages through.
class WebView {
 public:
  WebView(WebKitWebContext* context, const WebViewOptions& options);
  ~WebView();
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  /// Loads an app path such as "index.html" from the app origin.
  void load_app_path(std::string_view app_path);

  /// Runs `body` as the body of an async function in the top frame; `done` gets the awaited
  /// result. `done` is called exactly once, also when the view goes away first.
  void run_script(const std::string& body, std::function<void(ScriptResult)> done);

  /// Runs a script in the top frame without waiting for it; used for host events.
  void run_detached_script(const std::string& source);

  /// Runs an editing command ("Undo", "Copy", ...) on the page's focused content.
  void execute_editing_command(const char* command);

  /// Receives `window.webkit.messageHandlers.<name>.postMessage(value)`, value as JSON text.
  bool add_script_message_handler(const std::string& name,
                                  std::function<void(std::string json)> handler);

  /// Receives `window.webkit.messageHandlers.<name>.postMessage(value)` calls whose promise
  /// waits for the reply; the value arrives as JSON text.
  bool add_script_message_reply_handler(
      const std::string& name, std::function<void(std::string json, ScriptReply reply)> handler);

  /// Called, in the order added, when the top frame starts or finishes loading a page.
  void add_page_load_observer(std::function<void(PageLoadEvent, const std::string& url)> observer);

  /// Replaces the chooser that answers the page's file inputs (a modal GTK chooser unless
  /// replaced).
  void set_file_chooser(std::shared_ptr<FileChooser> chooser);

  /// Makes the page's window.print() write the page as PDF into `pdf` at once, with no dialog
  /// (display tests); otherwise WebKit's GTK print dialog asks, modal over the window.
  void print_to_file(std::filesystem::path pdf);

  WebKitWebView* native() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pagewell::shell
