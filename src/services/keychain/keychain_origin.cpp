#include "services/keychain/keychain_origin.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <optional>
#include <utility>

#include "services/keychain/url_host.h"

namespace pagewell::services {
namespace {

// Accounts are looked up by their whole text, so items stored under one prefix are not found after
// it changes.
constexpr std::string_view kAccountPrefix = "session:";

Error invalid_origin() {
  return Error{"invalid origin"};
}

// Browsers drop surrounding controls and spaces and every tab or newline before parsing.
std::string strip_ignored_characters(std::string_view text) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
  // stripped as if they were controls.
  auto is_c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!text.empty() && is_c0_or_space(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && is_c0_or_space(text.back())) {
    text.remove_suffix(1);
  }
  std::string out;
  std::copy_if(text.begin(), text.end(), std::back_inserter(out),
               [](char c) { return c != '\t' && c != '\n' && c != '\r'; });
  return out;
}

// Sets rest_at just past the colon, and only on success. "localhost:8080" yields the scheme
// "localhost", which keychain_origin then refuses.
std::optional<std::string> lower_case_scheme(std::string_view url, std::size_t& rest_at) {
  std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 ||
      !std::isalpha(static_cast<unsigned char>(url[0]))) {
    return std::nullopt;
  }
  std::string scheme;
  for (char c : url.substr(0, colon)) {
    auto byte = static_cast<unsigned char>(c);
    if (!std::isalnum(byte) && c != '+' && c != '-' && c != '.') {
      return std::nullopt;
    }
    scheme.push_back(static_cast<char>(std::tolower(byte)));
  }
  rest_at = colon + 1;
  return scheme;
}

// Splits "host:port" at the first colon outside brackets; a port is digits or empty.
std::optional<std::pair<std::string_view, std::optional<unsigned>>> split_port(
    std::string_view host_and_port) {
  std::size_t search_from = 0;
  if (!host_and_port.empty() && host_and_port.front() == '[') {
    std::size_t close = host_and_port.find(']');
    if (close == std::string_view::npos) {
      return std::nullopt;
    }
    // The colons inside an IPv6 address are not port separators, so in "[::1]:8080" the search
    // starts at the closing bracket.
    search_from = close;
  }
  std::size_t colon = host_and_port.find(':', search_from);
  if (colon == std::string_view::npos) {
    return std::pair{host_and_port, std::optional<unsigned>{}};
  }
  std::string_view digits = host_and_port.substr(colon + 1);
  if (digits.empty()) {
    return std::pair{host_and_port.substr(0, colon), std::optional<unsigned>{}};
  }
  unsigned long port = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    port = port * 10 + static_cast<unsigned long>(c - '0');
    // Checking after each digit also keeps a very long port from overflowing the sum.
    if (port > 65535) {
      return std::nullopt;
    }
  }
  return std::pair{host_and_port.substr(0, colon), std::optional<unsigned>{port}};
}

}  // namespace

Result<std::string> keychain_origin(std::string_view address) {
  std::string url = strip_ignored_characters(address);
  std::size_t rest_at = 0;
  auto scheme = lower_case_scheme(url, rest_at);
  if (!scheme || (*scheme != "http" && *scheme != "https")) {
    return invalid_origin();
  }
  std::string_view rest = std::string_view(url).substr(rest_at);
  // For http and https any run of slashes or backslashes leads into the authority.
  while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) {
    rest.remove_prefix(1);
  }
  std::string_view authority = rest.substr(0, rest.find_first_of("/\\?#"));
  // The last "@" ends the user information, so a password may itself contain one. The path was cut
  // off before, so an "@" there is not seen.
  if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  auto host_and_port = split_port(authority);
  if (!host_and_port) {
    return invalid_origin();
  }
  auto host = serialize_url_host(host_and_port->first);
  if (!host) {
    return invalid_origin();
  }
  unsigned default_port = *scheme == "http" ? 80 : 443;
  std::string account = std::string(kAccountPrefix) + *scheme + "://" + *host;
  if (auto port = host_and_port->second; port && *port != default_port) {
    account += ":" + std::to_string(*port);
  }
  return account;
}

}  // namespace pagewell::services
