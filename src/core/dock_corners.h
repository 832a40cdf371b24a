#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace pagewell {

/// One preference change of a desktop-owned screen-corner action: write the key with a value,
/// or delete it when `value` is empty.
struct DockWrite {
  std::string key;
  std::optional<std::int64_t> value;
  bool operator==(const DockWrite&) const = default;
};

/// The value of a corner preference (none when unset), or an error text.
using DockRead = std::variant<std::optional<std::int64_t>, std::string>;

/// The desktop's own screen-corner actions. Linux desktops have no shared setting of that kind,
/// so the host runs the null backend: no action is ever set and every write succeeds.
class DockCorners {
 public:
  virtual ~DockCorners() = default;
  virtual DockRead read(const std::string& key) = 0;
  /// Empty on success, else the error text.
  virtual std::optional<std::string> write(const DockWrite& change) = 0;
  /// Makes the desktop apply changed preferences; empty on success, else the error text.
  virtual std::optional<std::string> restart() = 0;
};

/// The backend of a desktop without corner actions of its own.
class NullDockCorners : public DockCorners {
 public:
  DockRead read(const std::string&) override { return std::optional<std::int64_t>{}; }
  std::optional<std::string> write(const DockWrite&) override { return std::nullopt; }
  std::optional<std::string> restart() override { return std::nullopt; }
};

/// The saved setting of one corner before it was claimed.
struct SavedCorner {
  std::optional<std::int64_t> corner;
  std::optional<std::int64_t> modifier;
  bool operator==(const SavedCorner&) const = default;
};

/// "br" for exactly "bottom-right", "bl" for anything else.
std::string dock_corner_name(const std::optional<std::string>& corner);

/// Takes a screen corner over from the desktop's own action and gives it back, keeping what was
/// there in "macos-hot-corners.json" in the configuration folder.
class DockCornerClaims {
 public:
  DockCornerClaims(DockCorners& dock, std::filesystem::path config_directory)
      : dock_(dock), path_(std::move(config_directory) / "macos-hot-corners.json") {}

  /// The desktop's action on the corner; none when unset or unreadable (logged).
  std::optional<std::int64_t> action(const std::string& name);
  /// Saves the corner's setting unless saved already, clears it and restarts the desktop's
  /// corner handler. Empty on success, else the error text.
  std::optional<std::string> claim(const std::string& name);
  /// Puts the saved setting back: true when restored, false when nothing was saved, or the error.
  std::variant<bool, std::string> restore(const std::string& name);

  const std::filesystem::path& path() const { return path_; }

 private:
  using SavedMap = std::map<std::string, SavedCorner>;
  std::variant<SavedMap, std::string> load() const;
  std::optional<std::string> save(const SavedMap& map) const;
  std::optional<std::string> claim_locked(const std::string& name);
  std::variant<bool, std::string> restore_locked(const std::string& name);

  DockCorners& dock_;
  std::filesystem::path path_;
  std::mutex mutex_;
};

}  // namespace pagewell
