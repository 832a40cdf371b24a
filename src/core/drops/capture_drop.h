#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pagewell {

/// One dropped regular file, as the page gets it.
struct DropFile {
  std::string path;
  std::string name;
  std::uint64_t size = 0;
  bool operator==(const DropFile&) const = default;
};

/// The payload of `desktop://capture-drop`: either files (then text, url and title are null)
/// or text and a link (then files is empty).
struct CaptureDrop {
  std::string id;
  std::vector<DropFile> files;
  std::optional<std::string> text;
  std::optional<std::string> url;
  std::optional<std::string> title;
  bool operator==(const CaptureDrop&) const = default;
};

/// "<ms since the epoch>-<counter>"; 0 ms for a clock before the epoch.
std::string format_drop_id(std::chrono::system_clock::time_point now, std::uint64_t counter);

/// A fresh id from the process-wide drop counter, which gives 1 to the first drop of a run.
std::string next_drop_id();

/// The compact JSON of a drop, keys in the order id, files (path, name, size), text, url, title.
std::string write_capture_drop(const CaptureDrop& drop);

/// The file's record with links followed; none unless it is a regular file with a name.
std::optional<DropFile> drop_file_of(const std::filesystem::path& path);

/// Text trimmed of white space at both ends; none when nothing is left.
std::optional<std::string> trimmed_text(std::string_view text);

/// A name offered by a drag source for a file it will write, made safe to place in the drop's
/// folder: its last component only, without "." or ".." and without control characters; none
/// when nothing usable is left.
std::optional<std::string> bare_file_name(std::string_view offered);

}  // namespace pagewell
