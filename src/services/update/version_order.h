#pragma once

#include "core/semver.h"

namespace pagewell::services {

/// Orders two versions by semantic-version precedence (build texts are ignored): negative,
/// zero or positive as `a` is older than, as new as, or newer than `b`.
int compare_versions(const SemVer& a, const SemVer& b);

}  // namespace pagewell::services
