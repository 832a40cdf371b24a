#pragma once

#include <string>
#include <string_view>

#include "services/result.h"

namespace pagewell::services {

/// The keychain account of a server address: "session:" and the ASCII serialisation of its
/// origin. Fails with "invalid origin" for anything but an absolute http or https URL.
Result<std::string> keychain_origin(std::string_view address);

}  // namespace pagewell::services
