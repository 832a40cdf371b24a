#pragma once

#include <webkit2/webkit2.h>

#include <functional>

#include "core/embedded_assets.h"

namespace pagewell::shell {

/// Answers a request itself and says true, or says false to leave it to the embedded files.
using AppRequestInterceptor = std::function<bool(WebKitURISchemeRequest*)>;

/// Serves the embedded web client on the app origin of `context`: a secure, CORS-enabled
/// scheme, so the client gets the storage and script features of a secure context. Requests go
/// to `intercept` first (the command bridge).
void register_app_scheme(WebKitWebContext* context, const EmbeddedAssetSet& assets,
                         AppRequestInterceptor intercept);

}  // namespace pagewell::shell
