#include "services/update/archive_entry_rules.h"

namespace pagewell::services {

bool is_contained_entry_path(std::string_view path) {
  if (path.empty() || path.front() == '/') {
    return false;
  }
  bool has_name = false;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    if (part == "..") {
      return false;
    }
    has_name = has_name || (!part.empty() && part != ".");
    if (slash == std::string_view::npos) {
      break;
    }
    path.remove_prefix(slash + 1);
  }
  return has_name;
}

bool is_contained_link_target(std::string_view target) {
  // Each link then points at or below its own folder, so no chain of links can climb out;
  // judging ".." by text alone would miss a ".." taken after another link.
  return is_contained_entry_path(target);
}

}  // namespace pagewell::services
