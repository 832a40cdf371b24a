#include "core/drops/drop_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace pagewell {
namespace {

namespace fs = std::filesystem;

std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> parts;
  if (path.starts_with('/')) {
    parts.push_back("/");
  }
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) {
      end = path.size();
    }
    std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  return parts;
}

std::optional<fs::path> canonical_folder(const fs::path& folder) {
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(folder, error);
  if (error) {
    return std::nullopt;
  }
  return resolved;
}

CommandError system_error_text(int code) {
  return CommandError{std::strerror(code)};
}

}  // namespace

bool same_drop_path(std::string_view a, std::string_view b) {
  return a == b || components(a) == components(b);
}

bool lies_inside_folder(const fs::path& folder, const fs::path& path) {
  // The parent is resolved as the system resolves it when the file is deleted, so a ".." after
  // a link leads where the link leads, not where the text suggests.
  fs::path name = path.filename();
  if (!path.is_absolute() || name.empty() || name == "." || name == "..") {
    return false;
  }
  auto root = canonical_folder(folder);
  auto parent = canonical_folder(path.parent_path());
  if (!root || !parent) {
    return false;
  }
  auto root_end =
      std::find_if(root->begin(), root->end(), [](const fs::path& part) { return part.empty(); });
  auto [mismatch_root, mismatch_parent] =
      std::mismatch(root->begin(), root_end, parent->begin(), parent->end());
  return mismatch_root == root_end;
}

void delete_file_or_link(const fs::path& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) {
    return;
  }
  if (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode)) {
    unlink(path.c_str());
  }
}

CommandAnswer read_drop_file(const fs::path& path, std::uint64_t limit) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return system_error_text(errno);
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    return system_error_text(errno);
  }
  if (S_ISDIR(status.st_mode)) {
    return system_error_text(EISDIR);
  }
  if (static_cast<std::uint64_t>(status.st_size) > limit) {
    return CommandError{std::string(kDropFileTooLarge)};
  }
  CommandBytes bytes(static_cast<std::size_t>(status.st_size));
  std::size_t filled = 0;
  for (;;) {
    // The file may grow after fstat; the limit holds for what is actually read.
    if (filled == bytes.size()) {
      if (bytes.size() >= limit + 1) {
        return CommandError{std::string(kDropFileTooLarge)};
      }
      bytes.resize(
          std::min<std::uint64_t>(limit + 1, std::max<std::size_t>(bytes.size() * 2, 65536)));
    }
    ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return system_error_text(errno);
    }
    if (got == 0) {
      break;
    }
    filled += static_cast<std::size_t>(got);
  }
  if (filled > limit) {
    return CommandError{std::string(kDropFileTooLarge)};
  }
  bytes.resize(filled);
  return bytes;
}

std::string drop_outcome_text(std::string_view outcome) {
  if (outcome == "saved") {
    return "Saved to Inbox";
  }
  if (outcome == "empty") {
    return "Nothing to save";
  }
  return "Could not save";
}

void DropTable::open(const CaptureDrop& drop, const fs::path& folder) {
  Entry entry{folder, {}};
  for (const DropFile& file : drop.files) {
    entry.paths.push_back(file.path);
  }
  std::lock_guard lock(mutex_);
  entries_.insert_or_assign(drop.id, std::move(entry));
}

CommandAnswer DropTable::read(std::string_view id, std::string_view path,
                              std::uint64_t limit) const {
  std::optional<std::string> stored;
  {
    std::lock_guard lock(mutex_);
    if (auto found = entries_.find(id); found != entries_.end()) {
      for (const std::string& candidate : found->second.paths) {
        if (same_drop_path(candidate, path)) {
          stored = candidate;
          break;
        }
      }
    }
  }
  if (!stored) {
    return CommandError{std::string(kNotADropFile)};
  }
  return read_drop_file(*stored, limit);
}

void DropTable::finish(std::string_view id, const std::vector<std::string>& kept) {
  std::optional<Entry> entry;
  {
    std::lock_guard lock(mutex_);
    if (auto found = entries_.find(id); found != entries_.end()) {
      entry = std::move(found->second);
      entries_.erase(found);
    }
  }
  if (!entry) {
    return;
  }
  for (const std::string& path : entry->paths) {
    bool is_kept = std::any_of(kept.begin(), kept.end(),
                               [&](const std::string& k) { return same_drop_path(path, k); });
    if (!is_kept && lies_inside_folder(entry->folder, path)) {
      delete_file_or_link(path);
    }
  }
  // rmdir removes the folder only when it is empty and never follows a link.
  if (!entry->folder.empty()) {
    rmdir(entry->folder.c_str());
  }
}

bool DropTable::is_open(std::string_view id) const {
  std::lock_guard lock(mutex_);
  return entries_.find(id) != entries_.end();
}

}  // namespace pagewell
