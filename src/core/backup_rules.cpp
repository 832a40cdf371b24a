#include "core/backup_rules.h"

#include <algorithm>
#include <charconv>
#include <tuple>

#include "core/utf8.h"

namespace pagewell {
namespace {

bool two_digits_within(std::string_view text, std::size_t at, int low, int high) {
  char tens = text[at];
  char ones = text[at + 1];
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') {
    return false;
  }
  int value = (tens - '0') * 10 + (ones - '0');
  return value >= low && value <= high;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

bool parse_backup_stamp(std::string_view stamp) {
  if (stamp.size() != 17) {
    return false;
  }
  for (std::size_t i = 0; i < 4; ++i) {
    if (!is_digit(stamp[i])) {
      return false;
    }
  }
  return stamp[4] == '-' && two_digits_within(stamp, 5, 1, 12) && stamp[7] == '-' &&
         two_digits_within(stamp, 8, 1, 31) && stamp[10] == ' ' &&
         two_digits_within(stamp, 11, 0, 23) && two_digits_within(stamp, 13, 0, 59) &&
         two_digits_within(stamp, 15, 0, 59);
}

std::optional<BackupName> parse_backup_name(std::string_view name) {
  if (name.size() < kBackupNamePrefix.size() + kZipExtension.size() ||
      !name.starts_with(kBackupNamePrefix) || !name.ends_with(kZipExtension)) {
    return std::nullopt;
  }
  std::string_view middle = name.substr(
      kBackupNamePrefix.size(), name.size() - kBackupNamePrefix.size() - kZipExtension.size());
  bool complete = true;
  if (middle.ends_with(kIncompleteMark)) {
    middle.remove_suffix(kIncompleteMark.size());
    complete = false;
  }
  if (!parse_backup_stamp(middle)) {
    return std::nullopt;
  }
  return BackupName{std::string(middle), complete};
}

std::string backup_file_name(std::string_view stamp, bool complete) {
  std::string name(kBackupNamePrefix);
  name += stamp;
  if (!complete) {
    name += kIncompleteMark;
  }
  name += kZipExtension;
  return name;
}

std::string partial_file_name(std::string_view final_name) {
  return "." + std::string(final_name) + ".partial";
}

bool is_partial_name(std::string_view name) {
  return name.starts_with('.') && name.ends_with(".partial");
}

bool is_backup_partial_name(std::string_view name) {
  if (name.size() < 1 + 8 || !is_partial_name(name)) {
    return false;
  }
  return parse_backup_name(name.substr(1, name.size() - 1 - 8)).has_value();
}

bool is_safe_file_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.size() < 256 &&
         name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool is_safe_folder_path(const std::filesystem::path& path) {
  const std::string& text = path.native();
  if (!text.starts_with('/')) {
    return false;
  }
  bool has_part = false;
  for (const auto& part : path.relative_path()) {
    if (part == "..") {
      return false;
    }
    if (!part.empty()) {
      has_part = true;
    }
  }
  return has_part;
}

bool is_valid_utf8(std::string_view bytes) {
  return to_valid_utf8(bytes) == bytes;
}

bool is_safe_child(const std::filesystem::path& folder, const std::filesystem::path& path) {
  for (const auto& part : path) {
    if (part == "." || part == "..") {
      return false;
    }
  }
  if (!path.has_parent_path()) {
    return false;
  }
  std::filesystem::path parent = path.parent_path();
  if (parent.native() != folder.native() &&
      !std::equal(parent.begin(), parent.end(), folder.begin(), folder.end())) {
    return false;
  }
  std::string name = path.filename().native();
  return is_valid_utf8(name) && is_safe_file_name(name);
}

std::string proposed_export_name(std::string_view name) {
  if (is_safe_file_name(name) && name.size() > 3 && name.ends_with(kZipExtension)) {
    return std::string(name);
  }
  return std::string(kDefaultExportName);
}

std::optional<std::uint32_t> parse_archive_id_header(std::string_view value) {
  for (char c : value) {
    auto byte = static_cast<unsigned char>(c);
    if (byte != '\t' && (byte < 0x20 || byte > 0x7E)) {
      return std::nullopt;
    }
  }
  if (value.starts_with('+')) {
    value.remove_prefix(1);
  }
  if (value.empty()) {
    return std::nullopt;
  }
  std::uint32_t id = 0;
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), id);
  if (error != std::errc() || end != value.data() + value.size()) {
    return std::nullopt;
  }
  return id;
}

std::string first_scalars(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t kept = 0; kept < count && at < text.size(); ++kept) {
    // Continuation bytes (10xxxxxx) belong to the scalar before them.
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
      ++at;
    }
  }
  return std::string(text.substr(0, at));
}

std::uint32_t retention_keep(std::uint32_t keep) {
  return std::clamp<std::uint32_t>(keep, 1, 100);
}

std::vector<BackupEntry> backups_to_delete(std::vector<BackupEntry> backups, std::uint32_t keep) {
  keep = retention_keep(keep);
  std::vector<BackupEntry> complete;
  std::vector<BackupEntry> incomplete;
  for (auto& backup : backups) {
    (backup.complete ? complete : incomplete).push_back(std::move(backup));
  }
  auto sort_unique = [](std::vector<BackupEntry>& list) {
    std::sort(list.begin(), list.end(), [](const BackupEntry& a, const BackupEntry& b) {
      return std::tie(a.stamp, a.file_name) < std::tie(b.stamp, b.file_name);
    });
    list.erase(std::unique(list.begin(), list.end()), list.end());
  };
  sort_unique(complete);
  sort_unique(incomplete);

  std::vector<BackupEntry> doomed;
  if (complete.size() > keep) {
    doomed.insert(doomed.end(), complete.begin(), complete.end() - keep);
  }
  std::vector<BackupEntry> remaining;
  for (auto& backup : incomplete) {
    if (!complete.empty() && backup.stamp < complete.back().stamp) {
      doomed.push_back(std::move(backup));
    } else {
      remaining.push_back(std::move(backup));
    }
  }
  if (remaining.size() > keep) {
    doomed.insert(doomed.end(), remaining.begin(), remaining.end() - keep);
  }
  sort_unique(doomed);
  return doomed;
}

}  // namespace pagewell
