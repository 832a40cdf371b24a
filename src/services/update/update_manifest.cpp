#include "services/update/update_manifest.h"

#include <nlohmann/json.hpp>

namespace pagewell::services {

Result<ManifestOffer> parse_update_manifest(std::string_view text, std::string_view platform) {
  if (text.size() > kMaxManifestBytes) {
    return Error{"the update manifest is too large"};
  }
  nlohmann::json manifest = nlohmann::json::parse(text, nullptr, false);
  if (manifest.is_discarded() || !manifest.is_object()) {
    return Error{"the update manifest is not a JSON object"};
  }
  ManifestOffer offer;
  auto version = manifest.find("version");
  if (version == manifest.end() || !version->is_string()) {
    return Error{"the update manifest has no version"};
  }
  offer.version_text = version->get<std::string>();
  auto parsed = parse_semver(offer.version_text);
  if (!parsed) {
    return Error{"the update manifest's version " + offer.version_text +
                 " is not a semantic version"};
  }
  offer.version = *parsed;
  if (auto notes = manifest.find("notes"); notes != manifest.end() && notes->is_string()) {
    offer.notes = notes->get<std::string>();
  }
  auto platforms = manifest.find("platforms");
  if (platforms == manifest.end() || !platforms->is_object()) {
    return Error{"the update manifest has no platforms"};
  }
  auto entry = platforms->find(std::string(platform));
  if (entry == platforms->end()) {
    return offer;
  }
  auto url = entry->find("url");
  auto signature = entry->find("signature");
  if (!entry->is_object() || url == entry->end() || !url->is_string() ||
      signature == entry->end() || !signature->is_string()) {
    return Error{"the update manifest's entry for " + std::string(platform) +
                 " needs a url and a signature"};
  }
  offer.url = url->get<std::string>();
  offer.signature = signature->get<std::string>();
  return offer;
}

std::string_view update_platform_key() {
#if defined(__x86_64__)
  return "linux-x86_64";
#elif defined(__aarch64__)
  return "linux-aarch64";
#else
#error "no update platform key for this architecture"
#endif
}

}  // namespace pagewell::services
