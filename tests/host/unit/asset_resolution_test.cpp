/*
 * Runs request URLs through resolve_asset_path against the embedded web assets and checks which
 * file answers and with what content type. The table rows fix the lookup order: an exact file,
 * then the path with .html added, then index.html inside a folder of that name, and /index.html
 * when nothing matches. A second table tests app_request_path by itself, the step that turns a URL
 * into a plain path. The last test covers the one result without a file, an asset set that lacks
 * /index.html.
 */
#include "core/asset_resolution.h"

#include <gtest/gtest.h>

#include "core/content_type.h"
#include "core/embedded_web_assets.h"

namespace pagewell {
namespace {

struct ResolutionCase {
  const char* url;
  const char* path;
  const char* content_type;
};

class AssetResolutionTest : public testing::TestWithParam<ResolutionCase> {};

// Each row resolves one URL, then asks content_type_for about the file that was found, not about
// the URL. That is why /privacy.md and /manifest.webmanifest can expect text/html: the type
// depends on the path and bytes of the stored asset.
TEST_P(AssetResolutionTest, answers_each_request_with_one_file_and_its_type) {
  const ResolutionCase& row = GetParam();
  auto resolved = resolve_asset_path(embedded_web_assets(), row.url);
  // Stops the row here when nothing was found, because the lines below dereference the optional.
  ASSERT_TRUE(resolved.has_value());
  EXPECT_EQ(resolved->path, row.path);
  EXPECT_EQ(content_type_for(resolved->path, resolved->bytes), row.content_type);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, AssetResolutionTest,
    testing::Values(
        ResolutionCase{"pgw-app://localhost/", "/index.html", "text/html"},
        ResolutionCase{"pgw-app://localhost", "/index.html", "text/html"},
        ResolutionCase{"pgw-app://localhost/index.html", "/index.html", "text/html"},
        ResolutionCase{"pgw-app://localhost/sign-in", "/sign-in.html", "text/html"},
        ResolutionCase{"pgw-app://localhost/sign-in/", "/sign-in.html", "text/html"},
        ResolutionCase{"pgw-app://localhost/privacy", "/privacy.html", "text/html"},
        ResolutionCase{"pgw-app://localhost/privacy.md", "/privacy.md", "text/html"},
        ResolutionCase{"pgw-app://localhost/guide", "/guide/index.html", "text/html"},
        ResolutionCase{"pgw-app://localhost/p/6f1c2a9e-3b7d-4c55-9e0a-1d2b3c4d5e6f", "/index.html",
                       "text/html"},
        ResolutionCase{"pgw-app://localhost/notch", "/index.html", "text/html"},
        ResolutionCase{"pgw-app://localhost/index.html?x=1#top", "/index.html", "text/html"},
        ResolutionCase{"pgw-app://localhost/sign-in#/privacy", "/sign-in.html", "text/html"},
        ResolutionCase{"pgw-app://localhost/sign-in?next=/privacy", "/sign-in.html", "text/html"},
        ResolutionCase{"pgw-app://localhost/%73ign-in", "/sign-in.html", "text/html"},
        ResolutionCase{"pgw-app://localhost/guide/../privacy", "/index.html", "text/html"},
        ResolutionCase{"pgw-app://localhost/%2e%2e/%2e%2e/etc/passwd", "/index.html", "text/html"},
        ResolutionCase{"pgw-app://localhost/%FF%FE", "/index.html", "text/html"},
        ResolutionCase{"pgw-app://localhost//sign-in", "/index.html", "text/html"},
        ResolutionCase{"https://example.com/sign-in", "/index.html", "text/html"},
        ResolutionCase{"pgw-app://localhost.evil/sign-in", "/index.html", "text/html"},
        ResolutionCase{"pgw-app://localhost/manifest.webmanifest", "/manifest.webmanifest",
                       "text/html"},
        ResolutionCase{"pgw-app://localhost/favicon.svg", "/favicon.svg", "image/svg+xml"},
        ResolutionCase{"pgw-app://localhost/add.wasm", "/add.wasm", "application/wasm"},
        ResolutionCase{"pgw-app://localhost/assets/app.js", "/assets/app.js", "text/javascript"}));

struct RequestPathCase {
  const char* url;
  const char* path;
};

// The query is cut before escapes are decoded, so /a%3Fb?c loses ?c but keeps the decoded question
// mark and gives /a?b. Just one trailing slash goes: /a// becomes /a/. Bytes that are not UTF-8
// after decoding turn into U+FFFD, as the lone %C3 shows.
TEST(AppRequestPath, strips_origin_query_trailing_slash_and_escapes) {
  const RequestPathCase rows[] = {
      {"pgw-app://localhost", ""},
      {"pgw-app://localhost/", ""},
      {"pgw-app://localhost/a/b/", "/a/b"},
      {"pgw-app://localhost/a//", "/a/"},
      {"pgw-app://localhost/%2e%2e/x", "/../x"},
      {"pgw-app://localhost/caf%C3%A9", "/caf\xC3\xA9"},
      {"pgw-app://localhost/bad%C3", "/bad\xEF\xBF\xBD"},
      {"pgw-app://localhost/a%2Fb", "/a/b"},
      {"pgw-app://localhost/a%3Fb?c", "/a?b"},
      {"http://localhost/sign-in", ""},
      {"", ""},
  };
  for (const RequestPathCase& row : rows) {
    EXPECT_EQ(app_request_path(row.url), row.path) << row.url;
  }
}

// Even the root URL has no fallback in an empty set, so callers must check the optional before
// using it.
TEST(ResolveAssetPath, gives_nothing_only_when_the_set_has_no_index_html) {
  EXPECT_FALSE(resolve_asset_path(EmbeddedAssetSet{}, "pgw-app://localhost/").has_value());
}

}  // namespace
}  // namespace pagewell
