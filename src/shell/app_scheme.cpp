#include "shell/app_scheme.h"

#include <string>
#include <vector>

#include "core/asset_resolution.h"
#include "core/content_type.h"
#include "shell/glib_ptr.h"

namespace pagewell::shell {
namespace {

GBytes* bytes_taking(std::vector<std::uint8_t>&& data) {
  auto* owned = new std::vector<std::uint8_t>(std::move(data));
  return g_bytes_new_with_free_func(
      owned->data(), owned->size(),
      [](gpointer vector) { delete static_cast<std::vector<std::uint8_t>*>(vector); }, owned);
}

struct SchemeSource {
  EmbeddedAssetSet assets;
  AppRequestInterceptor intercept;
};

void answer_request(WebKitURISchemeRequest* request, gpointer user_data) {
  const auto& source = *static_cast<const SchemeSource*>(user_data);
  if (source.intercept && source.intercept(request)) {
    return;
  }
  const EmbeddedAssetSet& assets = source.assets;
  auto resolved = resolve_asset_path(assets, webkit_uri_scheme_request_get_uri(request));
  if (!resolved) {
    // Only an embedded set without "/index.html" gets here.
    g_autoptr(GError) error =
        g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "the web client has no index.html");
    webkit_uri_scheme_request_finish_error(request, error);
    return;
  }
  std::string content_type(content_type_for(resolved->path, resolved->bytes));
  gint64 length = static_cast<gint64>(resolved->bytes.size());
  g_autoptr(GBytes) bytes = bytes_taking(std::move(resolved->bytes));
  auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes));
  auto response = adopt(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
  // fetch() reads the type from the response headers, which the content type alone does not
  // fill in for a custom scheme; WebAssembly.instantiateStreaming refuses a response without it.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", content_type.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_app_scheme(WebKitWebContext* context, const EmbeddedAssetSet& assets,
                         AppRequestInterceptor intercept) {
  std::string scheme(kAppScheme);
  webkit_web_context_register_uri_scheme(
      context, scheme.c_str(), answer_request, new SchemeSource{assets, std::move(intercept)},
      [](gpointer source) { delete static_cast<SchemeSource*>(source); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace pagewell::shell
