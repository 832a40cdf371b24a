#include "services/update/version_order.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace pagewell::services {
namespace {

std::vector<std::string_view> identifiers(std::string_view text) {
  std::vector<std::string_view> parts;
  while (true) {
    std::size_t dot = text.find('.');
    parts.push_back(text.substr(0, dot));
    if (dot == std::string_view::npos) {
      return parts;
    }
    text.remove_prefix(dot + 1);
  }
}

bool is_numeric(std::string_view identifier) {
  return std::all_of(identifier.begin(), identifier.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

int compare_identifier(std::string_view a, std::string_view b) {
  bool a_numeric = is_numeric(a), b_numeric = is_numeric(b);
  if (a_numeric && b_numeric) {
    // Valid numeric identifiers have no leading zeros, so length decides before the digits.
    if (a.size() != b.size()) {
      return a.size() < b.size() ? -1 : 1;
    }
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
  }
  if (a_numeric != b_numeric) {
    return a_numeric ? -1 : 1;
  }
  return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

int compare_pre_release(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) {
    // A release ranks above any of its pre-releases.
    return a.empty() == b.empty() ? 0 : a.empty() ? 1 : -1;
  }
  auto left = identifiers(a), right = identifiers(b);
  for (std::size_t i = 0; i < std::min(left.size(), right.size()); ++i) {
    if (int order = compare_identifier(left[i], right[i]); order != 0) {
      return order;
    }
  }
  return left.size() == right.size() ? 0 : left.size() < right.size() ? -1 : 1;
}

}  // namespace

int compare_versions(const SemVer& a, const SemVer& b) {
  for (auto [x, y] :
       {std::pair{a.major, b.major}, std::pair{a.minor, b.minor}, std::pair{a.patch, b.patch}}) {
    if (x != y) {
      return x < y ? -1 : 1;
    }
  }
  return compare_pre_release(a.pre_release, b.pre_release);
}

}  // namespace pagewell::services
