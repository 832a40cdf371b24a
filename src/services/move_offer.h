#pragma once

#include "core/app_context.h"

namespace pagewell {

/// The start-up offer to move a bundle that runs from Downloads into the Applications folder;
/// call it on the main thread before any window exists. Returns, or ends the process with
/// status 0 when the moved copy is being relaunched.
void offer_move_to_applications(const AppContext& context);

}  // namespace pagewell
