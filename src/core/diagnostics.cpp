#include "core/diagnostics.h"

#include <cstdlib>
#include <iostream>

#include "core/panic_log.h"

namespace pagewell {

void log_line(std::string_view message) {
  std::cerr << "[pagewell] " << message << std::endl;
}

void fatal(std::string_view message, std::source_location where) {
  log_line(message);
  record_panic(message, PanicMessage::LogOnly, where);
  // Same status an unrecovered panic of the main thread ends with.
  std::exit(101);
}

}  // namespace pagewell
