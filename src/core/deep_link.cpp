#include "core/deep_link.h"

#include <nlohmann/json.hpp>

namespace pagewell {

bool is_url_list_payload(std::string_view payload) {
  // The JSON parser itself skips white space on both sides and refuses anything after it.
  nlohmann::json value = nlohmann::json::parse(payload, nullptr, false);
  if (value.is_discarded() || !value.is_array()) {
    return false;
  }
  for (const nlohmann::json& item : value) {
    if (!item.is_string()) {
      return false;
    }
  }
  return true;
}

std::vector<std::string> deep_links_in(const std::vector<std::string>& arguments) {
  std::vector<std::string> links;
  std::string prefix = std::string(kDeepLinkScheme) + ":";
  for (const std::string& argument : arguments) {
    if (argument.starts_with(prefix)) {
      links.push_back(argument);
    }
  }
  return links;
}

}  // namespace pagewell
