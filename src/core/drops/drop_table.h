#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/command_call.h"
#include "core/drops/capture_drop.h"

namespace pagewell {

/// The largest file `capture_drop_read` hands to a page: the largest upload the media service
/// takes by default, so a file the page could upload is never refused.
inline constexpr std::uint64_t kDropReadLimitBytes = 524'288'000;

/// The error of a read or an end for a path that is not one of an open drop's files.
inline constexpr std::string_view kNotADropFile = "not a file of this drop";
inline constexpr std::string_view kDropFileTooLarge = "file too large";

/// Whether two paths name the same file as written: equal bytes, or equal components one by
/// one (so a trailing or doubled "/" does not matter, while ".." does).
bool same_drop_path(std::string_view a, std::string_view b);

/// Whether `path` lies inside `folder` once both are resolved: "." and ".." and links in the
/// folders are followed, but the last component of `path` itself is not, so a link placed in
/// the folder counts as inside while its target may not.
bool lies_inside_folder(const std::filesystem::path& folder, const std::filesystem::path& path);

/// Deletes the entry at `path` when it is a regular file or a link (the link itself, never its
/// target); folders and other kinds stay.
void delete_file_or_link(const std::filesystem::path& path);

/// Reads a whole regular file of at most `limit` bytes: "file too large" when it is longer, the
/// system's error text when it cannot be read.
CommandAnswer read_drop_file(const std::filesystem::path& path, std::uint64_t limit);

/// The outcome text shown for the page's outcome word: "Saved to Inbox", "Nothing to save",
/// "Could not save" for anything else.
std::string drop_outcome_text(std::string_view outcome);

/// The open drops: id -> its folder and the paths of its files. One mutex, held only to insert,
/// look up or remove; files are read and deleted outside it.
class DropTable {
 public:
  /// Records a drop; a drop of the same id is replaced.
  void open(const CaptureDrop& drop, const std::filesystem::path& folder);
  /// The bytes of one file of an open drop, or "not a file of this drop".
  CommandAnswer read(std::string_view id, std::string_view path,
                     std::uint64_t limit = kDropReadLimitBytes) const;
  /// Ends a drop: the files not `kept` that lie inside the drop's folder are deleted, then the
  /// folder when it is empty. An unknown or ended id deletes nothing.
  void finish(std::string_view id, const std::vector<std::string>& kept);
  bool is_open(std::string_view id) const;

 private:
  struct Entry {
    std::filesystem::path folder;
    std::vector<std::string> paths;
  };
  mutable std::mutex mutex_;
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace pagewell
