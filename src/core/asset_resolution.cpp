#include "core/asset_resolution.h"

#include "core/percent_decoding.h"

namespace pagewell {
namespace {

constexpr std::string_view kRootDocument = "/index.html";

std::string_view without_query_or_fragment(std::string_view url) {
  return url.substr(0, url.find_first_of("?#"));
}

// The origin must end where the path begins: "pgw-app://localhost.evil/" is another origin.
std::optional<std::string_view> path_after_app_origin(std::string_view url) {
  if (!url.starts_with(kAppOrigin)) {
    return std::nullopt;
  }
  std::string_view rest = url.substr(kAppOrigin.size());
  if (!rest.empty() && rest.front() != '/') {
    return std::nullopt;
  }
  return rest;
}

}  // namespace

std::string app_request_path(std::string_view url) {
  auto path = path_after_app_origin(without_query_or_fragment(url));
  if (!path) {
    return {};
  }
  std::string_view trimmed = *path;
  if (trimmed.ends_with('/')) {
    trimmed.remove_suffix(1);
  }
  return percent_decode_lossy(trimmed);
}

std::optional<ResolvedAsset> resolve_asset_path(const EmbeddedAssetSet& set, std::string_view url) {
  std::string path = app_request_path(url);
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }
  std::string key = "/" + path;
  for (const std::string& candidate :
       {key, key + ".html", key + "/index.html", std::string(kRootDocument)}) {
    if (auto bytes = find_asset(set, candidate)) {
      return ResolvedAsset{candidate, std::move(*bytes)};
    }
  }
  return std::nullopt;
}

}  // namespace pagewell
