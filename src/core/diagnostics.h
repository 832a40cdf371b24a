#pragma once

#include <string_view>

namespace pagewell {

/// Writes one "[pagewell] " line to standard error.
void log_line(std::string_view message);

/// Reports a start-up failure that the host cannot recover from and ends the process.
[[noreturn]] void fatal(std::string_view message);

}  // namespace pagewell
