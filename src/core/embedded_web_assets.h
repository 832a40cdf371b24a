#pragma once

#include "core/embedded_assets.h"

namespace pagewell {

/// The web client compiled into this executable. Each embedded set (the real web build, the
/// test fixture) is its own library defining this function; an executable links exactly one.
EmbeddedAssetSet embedded_web_assets();

}  // namespace pagewell
