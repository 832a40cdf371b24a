#include "core/script_literal.h"

#include <cstdio>

#include "core/utf8.h"

namespace pagewell {
namespace {

constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";
constexpr std::string_view kParagraphSeparator = "\xE2\x80\xA9";

void append_unicode_escape(std::string& out, unsigned code) {
  char buffer[7];
  std::snprintf(buffer, sizeof buffer, "\\u%04x", code);
  out.append(buffer);
}

}  // namespace

std::string script_string_literal(std::string_view text) {
  std::string valid = to_valid_utf8(text);
  std::string_view rest = valid;
  std::string out = "\"";
  out.reserve(valid.size() + 2);
  while (!rest.empty()) {
    // Both separators end a line inside a string literal in older script engines.
    if (rest.starts_with(kLineSeparator) || rest.starts_with(kParagraphSeparator)) {
      append_unicode_escape(out, rest.starts_with(kLineSeparator) ? 0x2028 : 0x2029);
      rest.remove_prefix(kLineSeparator.size());
      continue;
    }
    auto c = static_cast<unsigned char>(rest.front());
    rest.remove_prefix(1);
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      // Markup characters are escaped so the literal can never close a script element or
      // open a comment when it ends up inside HTML.
      case '<':
      case '>':
      case '&':
        append_unicode_escape(out, c);
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          append_unicode_escape(out, c);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace pagewell
