#pragma once

#include <webkit2/webkit2.h>

#include "core/embedded_assets.h"

namespace pagewell::shell {

/// Serves the embedded web client on the app origin of `context`: a secure, CORS-enabled
/// scheme, so the client gets the storage and script features of a secure context.
void register_app_scheme(WebKitWebContext* context, const EmbeddedAssetSet& assets);

}  // namespace pagewell::shell
