#include "core/navigation_policy.h"

#include <algorithm>
#include <cctype>

namespace pagewell {
namespace {

bool has_file_scheme(std::string_view url) {
  constexpr std::string_view kFileScheme = "file:";
  return url.size() >= kFileScheme.size() &&
         std::equal(kFileScheme.begin(), kFileScheme.end(), url.begin(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

NavigationDecision decide_navigation(std::string_view url) {
  return has_file_scheme(url) ? NavigationDecision::Refuse : NavigationDecision::Allow;
}

}  // namespace pagewell
