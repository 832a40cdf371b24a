#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/window_config.h"
#include "core/window_state.h"
#include "shell/web_view.h"

typedef struct _GtkWindow GtkWindow;
typedef struct _GtkWidget GtkWidget;

namespace pagewell::shell {

/// The widget name of the message laid over a page whose process ended again after a reload.
inline constexpr const char* kPageStoppedName = "pagewell-page-stopped";

/// A top-level window holding one web view, built from a configuration entry. A close request
/// hides it; the window and its page stay alive until the application ends.
class Window {
 public:
  Window(const WindowConfig& config, WebKitWebContext* context, const WebViewOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const std::string& label() const { return label_; }
  WebView& web_view() { return *web_view_; }

  void show();
  void hide();
  /// Shows the window, un-minimises it and gives it the focus.
  void bring_forward();
  void focus();
  void toggle_maximize();
  void minimize();
  void toggle_fullscreen();
  /// Starts moving the window with the pointer button last pressed on its page.
  void start_dragging();
  /// Asks to close the window, as its close button does.
  void request_close();
  /// The window's size, position, maximised, decorated and full-screen state, to keep.
  WindowGeometry geometry() const;
  /// Lays a widget over the page, above the web view; it takes the pointer where it is shown.
  void add_overlay(GtkWidget* widget);
  /// Puts a menu bar above the page, replacing any earlier one.
  void set_menu_bar(GtkWidget* menu_bar);
  bool is_visible() const;
  /// Calls `observer` whenever the window has come on screen.
  void add_shown_observer(std::function<void()> observer);

  GtkWindow* native() const;

 private:
  std::string label_;
  std::unique_ptr<WebView> web_view_;
  struct Native;
  std::unique_ptr<Native> native_;
};

}  // namespace pagewell::shell
