#pragma once

#include <memory>
#include <string>

#include "core/notch/hot_corner_engine.h"

namespace pagewell {

/// Reads the pointer, its buttons, the monitors, left presses and drag starts of an X display on
/// a connection of its own, so the hot-corner thread never shares one with the toolkit.
/// Presses come from XInput2 raw events (seen whatever grabs are active); drag starts from
/// XFixes notices that a new owner took `XdndSelection`, which every drag source does.
class X11PointerSource : public PointerSource {
 public:
  /// Opens the display named by DISPLAY; null with `error` filled when there is no X11 display.
  /// Call on the main thread: it chains the process's X error handler.
  static std::unique_ptr<X11PointerSource> open(std::string& error);
  ~X11PointerSource() override;
  X11PointerSource(const X11PointerSource&) = delete;
  X11PointerSource& operator=(const X11PointerSource&) = delete;

  PointerSample sample() override;

  struct Connection;

 private:
  explicit X11PointerSource(std::unique_ptr<Connection> connection);
  std::unique_ptr<Connection> connection_;
};

}  // namespace pagewell
