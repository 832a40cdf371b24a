#include "core/utf8.h"

#include <cstdint>
#include <optional>

namespace pagewell {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// What may follow a lead byte, after the table of well-formed byte sequences of the Unicode
// standard; the narrowed range of the second byte is what rejects overlong forms, surrogates and
// values above U+10FFFF.
struct SequenceRule {
  std::size_t length;
  std::uint8_t second_min;
  std::uint8_t second_max;
};

std::optional<SequenceRule> rule_for_lead(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF)
    return SequenceRule{2, 0x80, 0xBF};
  if (lead == 0xE0)
    return SequenceRule{3, 0xA0, 0xBF};
  if (lead == 0xED)
    return SequenceRule{3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF)
    return SequenceRule{3, 0x80, 0xBF};
  if (lead == 0xF0)
    return SequenceRule{4, 0x90, 0xBF};
  if (lead == 0xF4)
    return SequenceRule{4, 0x80, 0x8F};
  if (lead >= 0xF1 && lead <= 0xF3)
    return SequenceRule{4, 0x80, 0xBF};
  return std::nullopt;
}

// Bytes from `at` that fit the rule, the lead included; equal to the rule's length when the whole
// sequence is well formed.
std::size_t matching_prefix(std::string_view bytes, std::size_t at, const SequenceRule& rule) {
  std::size_t count = 1;
  while (count < rule.length && at + count < bytes.size()) {
    auto byte = static_cast<std::uint8_t>(bytes[at + count]);
    bool fits =
        count == 1 ? byte >= rule.second_min && byte <= rule.second_max : (byte & 0xC0) == 0x80;
    if (!fits) {
      break;
    }
    ++count;
  }
  return count;
}

}  // namespace

std::string to_valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    auto lead = static_cast<std::uint8_t>(bytes[at]);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++at;
      continue;
    }
    auto rule = rule_for_lead(lead);
    std::size_t matched = rule ? matching_prefix(bytes, at, *rule) : 1;
    if (rule && matched == rule->length) {
      out.append(bytes.substr(at, matched));
    } else {
      // One replacement character per maximal ill-formed subpart, as browsers decode.
      out.append(kReplacementCharacter);
    }
    at += matched;
  }
  return out;
}

}  // namespace pagewell
