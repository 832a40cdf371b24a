/*
 * Turns percent escapes back into raw bytes first and repairs UTF-8 only at the end, so a
 * character spread over several escapes, such as "%C3%A9", is whole before it is checked.
 */
#include "core/percent_decoding.h"

#include <optional>

#include "core/utf8.h"

namespace pagewell {
namespace {

std::optional<int> hex_value(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return std::nullopt;
}

}  // namespace

std::string percent_decode_lossy(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      auto high = hex_value(text[i + 1]);
      auto low = hex_value(text[i + 2]);
      if (high && low) {
        // "%4a" gives 4 * 16 + 10 = 74, the letter "J".
        bytes.push_back(static_cast<char>(*high * 16 + *low));
        i += 2;
        continue;
      }
    }
    bytes.push_back(text[i]);
  }
  return to_valid_utf8(bytes);
}

}  // namespace pagewell
