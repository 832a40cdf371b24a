#include "core/drops/capture_drop.h"

#include <sys/stat.h>

#include <atomic>
#include <nlohmann/json.hpp>

#include "core/utf8.h"

namespace pagewell {
namespace {

std::atomic<std::uint64_t> drop_counter{0};

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

nlohmann::ordered_json optional_text(const std::optional<std::string>& text) {
  return text ? nlohmann::ordered_json(to_valid_utf8(*text)) : nlohmann::ordered_json(nullptr);
}

}  // namespace

std::string format_drop_id(std::chrono::system_clock::time_point now, std::uint64_t counter) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  return std::to_string(ms < 0 ? 0 : ms) + "-" + std::to_string(counter);
}

std::string next_drop_id() {
  return format_drop_id(std::chrono::system_clock::now(), drop_counter.fetch_add(1) + 1);
}

std::string write_capture_drop(const CaptureDrop& drop) {
  nlohmann::ordered_json files = nlohmann::ordered_json::array();
  for (const DropFile& file : drop.files) {
    nlohmann::ordered_json entry;
    entry["path"] = to_valid_utf8(file.path);
    entry["name"] = to_valid_utf8(file.name);
    entry["size"] = file.size;
    files.push_back(std::move(entry));
  }
  nlohmann::ordered_json record;
  record["id"] = drop.id;
  record["files"] = std::move(files);
  record["text"] = optional_text(drop.text);
  record["url"] = optional_text(drop.url);
  record["title"] = optional_text(drop.title);
  return record.dump();
}

std::optional<DropFile> drop_file_of(const std::filesystem::path& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  std::string name = path.filename().string();
  if (name.empty()) {
    return std::nullopt;
  }
  return DropFile{path.string(), name, static_cast<std::uint64_t>(status.st_size)};
}

std::optional<std::string> trimmed_text(std::string_view text) {
  while (!text.empty() && is_space(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && is_space(text.back())) {
    text.remove_suffix(1);
  }
  if (text.empty()) {
    return std::nullopt;
  }
  return std::string(text);
}

std::optional<std::string> bare_file_name(std::string_view offered) {
  while (!offered.empty() && offered.back() == '/') {
    offered.remove_suffix(1);
  }
  if (auto slash = offered.rfind('/'); slash != std::string_view::npos) {
    offered.remove_prefix(slash + 1);
  }
  std::string name;
  for (char c : offered) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) {
      name.push_back(c);
    }
  }
  if (name.empty() || name == "." || name == "..") {
    return std::nullopt;
  }
  return to_valid_utf8(name);
}

}  // namespace pagewell
