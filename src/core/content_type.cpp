/*
 * Picks the content type for a served file from its path and its bytes. A lower-case ".svg" ending
 * decides at once, then magic numbers and an HTML check look at the content, and the extension
 * table is used when neither recognises it. The result is a view of static text, so callers need
 * not keep the path or bytes alive for it.
 */
#include "core/content_type.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>

namespace pagewell {
namespace {

// A magic number at the start of a file; '?' stands for any byte.
struct Signature {
  // Built from sv literals, which carry their length, so patterns with zero bytes are not cut
  // short at the first one.
  std::string_view pattern;
  std::string_view type;
};

using namespace std::string_view_literals;

// Binary formats a web build ships, recognised by their magic numbers.
constexpr std::array kSignatures = {
    Signature{"\x89PNG\r\n\x1A\n"sv, "image/png"},
    Signature{"\xFF\xD8\xFF"sv, "image/jpeg"},
    Signature{"GIF87a"sv, "image/gif"},
    Signature{"GIF89a"sv, "image/gif"},
    Signature{"RIFF????WEBP"sv, "image/webp"},
    Signature{"\x00\x00\x01\x00"sv, "image/vnd.microsoft.icon"},
    Signature{"\x00"
              "asm"sv,
              "application/wasm"},
    Signature{"wOFF"sv, "font/woff"},
    Signature{"wOF2"sv, "font/woff2"},
    Signature{"\x00\x01\x00\x00"sv, "font/ttf"},
    Signature{"OTTO"sv, "font/otf"},
    Signature{"%PDF-"sv, "application/pdf"},
};

// Extensions are written in lower case without the dot, because the lookup compares them exactly
// with an already lowered one.
struct ExtensionType {
  std::string_view extension;
  std::string_view type;
};

constexpr std::array kExtensionTypes = {
    ExtensionType{"css", "text/css"},
    ExtensionType{"less", "text/css"},
    ExtensionType{"sass", "text/css"},
    ExtensionType{"styl", "text/css"},
    ExtensionType{"csv", "text/csv"},
    ExtensionType{"html", "text/html"},
    ExtensionType{"ico", "image/vnd.microsoft.icon"},
    ExtensionType{"js", "text/javascript"},
    ExtensionType{"mjs", "text/javascript"},
    ExtensionType{"json", "application/json"},
    ExtensionType{"jsonld", "application/ld+json"},
    ExtensionType{"mp4", "video/mp4"},
    ExtensionType{"bin", "application/octet-stream"},
    ExtensionType{"rtf", "application/rtf"},
    ExtensionType{"svg", "image/svg+xml"},
    ExtensionType{"txt", "text/plain"},
    // WebAssembly streaming compilation refuses any other type.
    ExtensionType{"wasm", "application/wasm"},
};

// The view borrows the bytes and copies nothing, so it is valid only as long as they are.
std::string_view as_text(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Only the text is lowered, so the prefix must be given in lower case: "<HTML" matches "<html",
// but a prefix "<HTML" would match nothing.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char lower, char actual) {
           return std::tolower(static_cast<unsigned char>(actual)) == lower;
         });
}

bool looks_like_html(std::string_view text) {
  // A UTF-8 byte order mark is not whitespace and would otherwise hide the tag behind it.
  if (text.starts_with("\xEF\xBB\xBF")) {
    text.remove_prefix(3);
  }
  auto first = text.find_first_not_of(" \t\r\n\f");
  if (first == std::string_view::npos) {
    return false;
  }
  text.remove_prefix(first);
  return starts_with_ignoring_case(text, "<!doctype html") ||
         starts_with_ignoring_case(text, "<html");
}

bool matches(std::string_view text, std::string_view pattern) {
  // The length test keeps the comparison inside the text. The WebP pattern needs 12 bytes: "RIFF",
  // any four bytes, then "WEBP".
  return text.size() >= pattern.size() &&
         std::equal(pattern.begin(), pattern.end(), text.begin(), [](char expected, char actual) {
           return expected == '?' || expected == actual;
         });
}

std::optional<std::string_view> sniffed_type(std::span<const std::uint8_t> bytes) {
  std::string_view text = as_text(bytes);
  for (const Signature& signature : kSignatures) {
    if (matches(text, signature.pattern)) {
      return signature.type;
    }
  }
  if (looks_like_html(text)) {
    return "text/html";
  }
  return std::nullopt;
}

std::string lowercase_extension(std::string_view path) {
  // Directories are removed first so their dots do not count: "v1.2/readme" has no extension.
  // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
  std::string_view name = path.substr(path.rfind('/') + 1);
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    return {};
  }
  // Only the part after the last dot counts, so "a.min.JS" gives "js" and a trailing dot gives an
  // empty extension.
  std::string extension(name.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

std::string_view type_from_extension(std::string_view path) {
  std::string extension = lowercase_extension(path);
  for (const ExtensionType& entry : kExtensionTypes) {
    if (entry.extension == extension) {
      return entry.type;
    }
  }
  // Unknown and missing extensions are both served as HTML, so a path such as "/settings" gets a
  // page's type.
  return "text/html";
}

}  // namespace

std::string_view content_type_for(std::string_view path, std::span<const std::uint8_t> bytes) {
  // This test is case-sensitive; "A.SVG" goes through sniffing first and reaches the same type by
  // its extension if no content rule matches.
  if (path.ends_with(".svg")) {
    return "image/svg+xml";
  }
  // Content wins over the name: PNG bytes in "a.txt" give "image/png".
  if (auto type = sniffed_type(bytes)) {
    return *type;
  }
  return type_from_extension(path);
}

}  // namespace pagewell
