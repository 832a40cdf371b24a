/*
 * Turns the host part of a URL into one ASCII spelling, so that equal hosts compare equal as text.
 * A bracketed host goes straight to the IPv6 path. Others are percent-decoded, converted to ASCII
 * and checked for forbidden characters, and only then is it decided whether the result is an IPv4
 * address or a domain name. That order matters, because the numeric test and the IPv4 parser work
 * on the converted text. A failure at one of these steps leaves the whole host without a result.
 */
#include "services/keychain/url_host.h"

#include <arpa/inet.h>
#include <idn2.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/percent_decoding.h"

namespace pagewell::services {
namespace {

bool is_forbidden_domain_code_point(unsigned char c) {
  static constexpr std::string_view kForbidden = " #%/:<>?@[\\]^|";
  return c <= 0x1F || c == 0x7F || kForbidden.find(static_cast<char>(c)) != std::string_view::npos;
}

// Empty labels are kept: "a..b" gives three labels and an empty host gives one. The list therefore
// has at least one entry, and callers take back() without checking.
std::vector<std::string_view> split_labels(std::string_view host) {
  std::vector<std::string_view> labels;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = host.find('.', start);
    labels.push_back(host.substr(start, dot == std::string_view::npos ? host.npos : dot - start));
    if (dot == std::string_view::npos) {
      return labels;
    }
    start = dot + 1;
  }
}

bool is_hex_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

bool is_decimal_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A host whose last label looks numeric must be an IPv4 address, so "1.2.3.999" fails rather
// than being taken for a domain name.
bool ends_in_a_number(std::string_view host) {
  auto labels = split_labels(host);
  if (labels.back().empty()) {
    if (labels.size() == 1) {
      return false;
    }
    // One trailing dot is allowed, so "1.2.3.4." is judged by its "4"; parse_ipv4 drops the same
    // empty label.
    labels.pop_back();
  }
  std::string_view last = labels.back();
  if (!last.empty() && is_decimal_digits(last)) {
    return true;
  }
  // A bare "0x" counts as a number too, since is_hex_digits accepts empty text; parse_ipv4_number
  // reads it as 0.
  return last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X') &&
         is_hex_digits(last.substr(2));
}

// The prefix picks the base: "0x10" is 16, "010" is octal 8 and "10" is ten. A digit outside the
// base fails the number, as in "08", and with it the whole address.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view text) {
  if (text.empty()) {
    return std::nullopt;
  }
  int base = 10;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  } else if (text.size() >= 2 && text[0] == '0') {
    text.remove_prefix(1);
    base = 8;
  }
  if (text.empty()) {
    return 0;
  }
  std::uint64_t value = 0;
  for (char c : text) {
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : 99;
    if (digit >= base) {
      return std::nullopt;
    }
    value = value * base + digit;
    if (value > 0xFFFFFFFFull) {
      // Keep a marker above the range instead of overflowing on long inputs.
      value = 0x100000000ull;
    }
  }
  return value;
}

std::optional<std::string> parse_ipv4(std::string_view host) {
  auto parts = split_labels(host);
  if (parts.back().empty() && parts.size() > 1) {
    parts.pop_back();
  }
  if (parts.size() > 4) {
    return std::nullopt;
  }
  std::vector<std::uint64_t> numbers;
  for (std::string_view part : parts) {
    auto number = parse_ipv4_number(part);
    if (!number) {
      return std::nullopt;
    }
    numbers.push_back(*number);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) {
      return std::nullopt;
    }
  }
  std::uint64_t limit = 1ull << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) {
    return std::nullopt;
  }
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    address += numbers[i] << (8 * (3 - i));
  }
  return std::to_string((address >> 24) & 0xFF) + "." + std::to_string((address >> 16) & 0xFF) +
         "." + std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::optional<std::string> parse_ipv6(std::string_view inside_brackets) {
  std::string text(inside_brackets);
  std::array<unsigned char, 16> bytes{};
  if (inet_pton(AF_INET6, text.c_str(), bytes.data()) != 1) {
    return std::nullopt;
  }
  std::array<unsigned, 8> pieces{};
  for (std::size_t i = 0; i < 8; ++i) {
    // inet_pton writes network byte order, so the first byte of each pair is the high one.
    pieces[i] = (bytes[2 * i] << 8) | bytes[2 * i + 1];
  }
  // The first longest run of two or more zero pieces is written as "::".
  std::size_t best_start = 8, best_length = 1;
  for (std::size_t i = 0; i < 8;) {
    if (pieces[i] != 0) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < 8 && pieces[j] == 0) {
      ++j;
    }
    // Starting from a length of 1 keeps a single zero piece from being shortened, and the strict
    // comparison keeps the first of equal runs. "2001:db8:0:0:1:0:0:1" becomes
    // "[2001:db8::1:0:0:1]". With no such run best_start stays 8, which no index matches.
    if (j - i > best_length) {
      best_start = i;
      best_length = j - i;
    }
    i = j;
  }
  std::string out = "[";
  bool ignore_zero = false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (ignore_zero && pieces[i] == 0) {
      continue;
    }
    ignore_zero = false;
    if (i == best_start) {
      // Past the first piece, the piece before has already written one colon, so a single one
      // completes the "::".
      out += i == 0 ? "::" : ":";
      ignore_zero = true;
      continue;
    }
    char piece[8];
    std::snprintf(piece, sizeof piece, "%x", pieces[i]);
    out += piece;
    if (i != 7) {
      out += ':';
    }
  }
  return out + "]";
}

bool needs_idna(std::string_view domain) {
  bool non_ascii = std::any_of(domain.begin(), domain.end(),
                               [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (non_ascii) {
    return true;
  }
  for (std::string_view label : split_labels(domain)) {
    if (label.size() >= 4 && label.substr(0, 4) == "xn--") {
      return true;
    }
  }
  return false;
}

std::optional<std::string> domain_to_ascii(const std::string& domain) {
  // Plain ASCII names are only lowercased and skip the library, so its IDNA rules cannot refuse
  // them.
  if (!needs_idna(domain)) {
    std::string lower = domain;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
  }
  char* ascii = nullptr;
  int status = idn2_to_ascii_8z(domain.c_str(), &ascii, IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT);
  if (status != IDN2_OK || ascii == nullptr) {
    return std::nullopt;
  }
  std::string result(ascii);
  // The library allocated this string, so it is copied first and then released with the library's
  // own function.
  idn2_free(ascii);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

}  // namespace

std::optional<std::string> serialize_url_host(std::string_view host) {
  if (host.empty()) {
    return std::nullopt;
  }
  if (host.front() == '[') {
    if (host.size() < 2 || host.back() != ']') {
      return std::nullopt;
    }
    return parse_ipv6(host.substr(1, host.size() - 2));
  }
  auto ascii = domain_to_ascii(percent_decode_lossy(host));
  if (!ascii || ascii->empty()) {
    return std::nullopt;
  }
  // The check runs on the converted name and not on the raw host, so it also catches characters
  // that decoding or IDNA brings in.
  if (std::any_of(ascii->begin(), ascii->end(), [](char c) {
        return is_forbidden_domain_code_point(static_cast<unsigned char>(c));
      })) {
    return std::nullopt;
  }
  if (ends_in_a_number(*ascii)) {
    return parse_ipv4(*ascii);
  }
  return ascii;
}

}  // namespace pagewell::services
