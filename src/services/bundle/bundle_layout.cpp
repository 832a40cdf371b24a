#include "services/bundle/bundle_layout.h"

namespace pagewell::services {

std::optional<std::filesystem::path> bundle_of_executable(const std::filesystem::path& executable) {
  std::filesystem::path macos = executable.parent_path();
  std::filesystem::path contents = macos.parent_path();
  std::filesystem::path bundle = contents.parent_path();
  // parent_path of the root is the root itself; an empty or repeated name means the path ran out.
  if (executable.filename().empty() || macos.filename() != "MacOS" ||
      contents.filename() != "Contents" || bundle.filename().empty()) {
    return std::nullopt;
  }
  // extension() already gives nothing for ".app" and "..", whose only dot is the first.
  if (bundle.filename().extension() != ".app") {
    return std::nullopt;
  }
  return bundle;
}

std::filesystem::path bundle_executable(const std::filesystem::path& bundle,
                                        const std::filesystem::path& executable_name) {
  return bundle / "Contents" / "MacOS" / executable_name;
}

}  // namespace pagewell::services
