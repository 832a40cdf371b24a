#pragma once

#include <optional>

#include "core/command_call.h"

namespace pagewell::shell {

/// Decodes an image in any format gdk-pixbuf reads (TIFF among them) and encodes it as PNG;
/// none when it cannot be decoded.
std::optional<CommandBytes> image_to_png(const CommandBytes& image);

/// Whether the desktop asks for reduced motion (animations turned off).
bool animations_reduced();

}  // namespace pagewell::shell
