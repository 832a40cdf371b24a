#pragma once

#include <string_view>

namespace pagewell::services {

/// Whether an archive member's path stays inside the folder it is unpacked into: relative,
/// not empty, with no ".." component.
bool is_contained_entry_path(std::string_view path);

/// Whether a symbolic link's target stays inside the unpacked folder whatever other links it
/// passes through: relative and never stepping up with "..".
bool is_contained_link_target(std::string_view target);

}  // namespace pagewell::services
