#include "core/diagnostics.h"

#include <cstdlib>
#include <iostream>

namespace pagewell {

void log_line(std::string_view message) {
  std::cerr << "[pagewell] " << message << std::endl;
}

void fatal(std::string_view message) {
  log_line(message);
  // Same status an unrecovered panic of the main thread ends with.
  std::exit(101);
}

}  // namespace pagewell
