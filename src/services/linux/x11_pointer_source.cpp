#include "services/linux/x11_pointer_source.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace pagewell {
namespace {

// X errors arrive through one handler for the whole process. Errors on the sampler's own
// connections are logged and dropped; every other display keeps the handler it had.
std::mutex handler_mutex;
XErrorHandler previous_handler = nullptr;
std::vector<Display*> own_displays;

int on_x_error(Display* display, XErrorEvent* event) {
  {
    std::lock_guard lock(handler_mutex);
    if (std::find(own_displays.begin(), own_displays.end(), display) == own_displays.end()) {
      return previous_handler ? previous_handler(display, event) : 0;
    }
  }
  char text[160] = {};
  XGetErrorText(display, event->error_code, text, sizeof text);
  std::fprintf(stderr, "[pagewell] hot corner: X error ignored: %s (request %d)\n", text,
               event->request_code);
  return 0;
}

void own(Display* display) {
  std::lock_guard lock(handler_mutex);
  if (own_displays.empty()) {
    XErrorHandler before = XSetErrorHandler(on_x_error);
    if (before != on_x_error) {
      previous_handler = before;
    }
  }
  own_displays.push_back(display);
}

void disown(Display* display) {
  std::lock_guard lock(handler_mutex);
  std::erase(own_displays, display);
}

}  // namespace

struct X11PointerSource::Connection {
  Display* display = nullptr;
  ::Window root = 0;
  int xi_opcode = -1;
  int fixes_event_base = -1;
  bool randr = false;
  std::uint64_t clicks = 0;
  std::uint64_t drags = 0;

  ~Connection() {
    if (display) {
      XCloseDisplay(display);
      disown(display);
    }
  }

  void drain_events() {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == GenericEvent && event.xcookie.extension == xi_opcode &&
          XGetEventData(display, &event.xcookie)) {
        if (event.xcookie.evtype == XI_RawButtonPress &&
            static_cast<XIRawEvent*>(event.xcookie.data)->detail == 1) {
          ++clicks;
        }
        XFreeEventData(display, &event.xcookie);
      } else if (fixes_event_base >= 0 && event.type == fixes_event_base + XFixesSelectionNotify &&
                 reinterpret_cast<XFixesSelectionNotifyEvent*>(&event)->subtype ==
                     XFixesSetSelectionOwnerNotify) {
        ++drags;
      }
    }
  }
};

std::unique_ptr<X11PointerSource> X11PointerSource::open(std::string& error) {
  auto connection = std::make_unique<Connection>();
  connection->display = XOpenDisplay(nullptr);
  if (!connection->display) {
    error = "no X11 display";
    return nullptr;
  }
  own(connection->display);
  Display* display = connection->display;
  connection->root = DefaultRootWindow(display);

  int event = 0;
  int failure = 0;
  int major = 2;
  int minor = 0;
  if (XQueryExtension(display, "XInputExtension", &connection->xi_opcode, &event, &failure) &&
      XIQueryVersion(display, &major, &minor) == Success) {
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonPress);
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    XISelectEvents(display, connection->root, &mask, 1);
  } else {
    connection->xi_opcode = -1;
  }
  if (XFixesQueryExtension(display, &connection->fixes_event_base, &failure)) {
    XFixesSelectSelectionInput(display, connection->root,
                               XInternAtom(display, "XdndSelection", False),
                               XFixesSetSelectionOwnerNotifyMask);
  } else {
    connection->fixes_event_base = -1;
  }
  connection->randr = XRRQueryExtension(display, &event, &failure);
  XFlush(display);
  return std::unique_ptr<X11PointerSource>(new X11PointerSource(std::move(connection)));
}

X11PointerSource::X11PointerSource(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)) {}

X11PointerSource::~X11PointerSource() = default;

PointerSample X11PointerSource::sample() {
  Connection& c = *connection_;
  c.drain_events();
  PointerSample sample;

  int count = 0;
  XRRMonitorInfo* monitors = c.randr ? XRRGetMonitors(c.display, c.root, True, &count) : nullptr;
  double main_height = -1;
  for (int i = 0; i < count; ++i) {
    const XRRMonitorInfo& m = monitors[i];
    if (sample.displays.size() < kMaxSampledDisplays) {
      sample.displays.push_back({double(m.x), double(m.y), double(m.width), double(m.height)});
    }
    // The panel window flips its frame by the primary monitor's bottom edge; the same here.
    if (m.primary || main_height < 0) {
      main_height = double(m.y) + double(m.height);
    }
  }
  if (monitors) {
    XRRFreeMonitors(monitors);
  }
  if (sample.displays.empty()) {
    XWindowAttributes root{};
    if (XGetWindowAttributes(c.display, c.root, &root)) {
      sample.displays.push_back({0, 0, double(root.width), double(root.height)});
      main_height = root.height;
    }
  }
  sample.main_height = std::max(main_height, 0.0);

  ::Window root_return = 0;
  ::Window child = 0;
  int root_x = 0;
  int root_y = 0;
  int win_x = 0;
  int win_y = 0;
  unsigned int mask = 0;
  if (XQueryPointer(c.display, c.root, &root_return, &child, &root_x, &root_y, &win_x, &win_y,
                    &mask)) {
    sample.px = root_x;
    sample.py = root_y;
    sample.button = (mask & (Button1Mask | Button3Mask)) != 0;
  }
  // A press that came in while the pointer was read still belongs to this sample.
  c.drain_events();
  sample.clicks = c.clicks;
  if (c.fixes_event_base >= 0) {
    sample.drags = c.drags;
  }
  return sample;
}

}  // namespace pagewell
