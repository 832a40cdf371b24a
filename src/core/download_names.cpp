#include "core/download_names.h"

#include <algorithm>

#include "core/utf8.h"

namespace pagewell {
namespace {

constexpr const char* kFallbackName = "download";
// Most file systems take 255 bytes; room is left for a " (99)" that keeps the name unique.
constexpr std::size_t kMaxNameBytes = 240;

bool is_utf8_continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Cuts `text` to at most `bytes` without splitting a character.
std::string cut_utf8(std::string text, std::size_t bytes) {
  if (text.size() <= bytes) {
    return text;
  }
  std::size_t end = bytes;
  while (end > 0 && is_utf8_continuation(text[end])) {
    --end;
  }
  text.resize(end);
  return text;
}

std::pair<std::string, std::string> split_extension(const std::string& name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) {
    return {name, ""};
  }
  return {name.substr(0, dot), name.substr(dot)};
}

std::string trim_spaces(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) {
    return "";
  }
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string safe_download_name(std::string_view suggested) {
  std::string valid = to_valid_utf8(suggested);
  std::string kept;
  kept.reserve(valid.size());
  for (char c : valid) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) {
      continue;
    }
    kept.push_back(c);
  }
  kept = trim_spaces(kept);
  // Leading dots would hide the file from the user (and "." and ".." name folders).
  kept.erase(0, std::min(kept.find_first_not_of(". "), kept.size()));
  if (kept.size() > kMaxNameBytes) {
    auto [stem, extension] = split_extension(kept);
    if (extension.size() > kMaxNameBytes / 2) {
      extension.clear();
    }
    kept = cut_utf8(stem, kMaxNameBytes - extension.size()) + extension;
  }
  if (kept.empty()) {
    return kFallbackName;
  }
  return kept;
}

std::filesystem::path unique_download_path(
    const std::filesystem::path& folder, const std::string& name,
    const std::function<bool(const std::filesystem::path&)>& exists) {
  std::filesystem::path candidate = folder / name;
  auto [stem, extension] = split_extension(name);
  for (int number = 1; exists(candidate); ++number) {
    candidate = folder / (stem + " (" + std::to_string(number) + ")" + extension);
  }
  return candidate;
}

std::filesystem::path download_folder(const char* user_download_dir, const char* home) {
  std::filesystem::path home_folder = home && *home ? home : ".";
  // A download folder set to HOME itself means the user turned that folder off.
  if (user_download_dir && *user_download_dir &&
      (std::filesystem::path(user_download_dir) / "").lexically_normal() !=
          (home_folder / "").lexically_normal()) {
    return user_download_dir;
  }
  return home_folder / "Downloads";
}

}  // namespace pagewell
