#include "core/backup_retention.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "core/backup_rules.h"

namespace pagewell {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

bool is_regular_file_here(const std::filesystem::path& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::uint32_t prune_backups(const std::filesystem::path& folder, std::uint32_t keep) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) {
    return 0;
  }
  std::vector<BackupEntry> backups;
  while (dirent* entry = ::readdir(dir.get())) {
    std::string_view name = entry->d_name;
    struct stat info;
    if (::fstatat(::dirfd(dir.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode) || !is_valid_utf8(name)) {
      continue;
    }
    if (auto parsed = parse_backup_name(name)) {
      backups.push_back({parsed->stamp, std::string(name), parsed->complete});
    }
  }
  std::uint32_t deleted = 0;
  for (const BackupEntry& doomed : backups_to_delete(std::move(backups), keep)) {
    std::filesystem::path path = folder / doomed.file_name;
    if (is_safe_child(folder, path) && is_regular_file_here(path) && ::unlink(path.c_str()) == 0) {
      ++deleted;
    }
  }
  return deleted;
}

}  // namespace pagewell
