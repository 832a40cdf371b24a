#pragma once

#include <optional>
#include <vector>

#include "core/notch/notch_zones.h"

namespace pagewell::shell {

/// The monitors as GDK lists them: each one's geometry, and as its top panel the strip its work
/// area leaves free at the top. Desktops report no camera housing. Main thread only.
std::vector<ScreenInfo> list_screens();

/// The bottom edge of the primary monitor: the height the notch panel's frames flip by.
double main_display_height();

/// Where the pointer is in global coordinates; none when it cannot be read. Main thread only.
std::optional<std::pair<double, double>> pointer_position();

}  // namespace pagewell::shell
