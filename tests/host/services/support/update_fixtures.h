#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pagewell::services::testing {

/// A temporary folder removed with everything in it.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// A minisign key pair made by the minisign command-line tool.
class MinisignKeyPair {
 public:
  MinisignKeyPair();
  /// The public-key file in base64, as the build settings carry it.
  const std::string& public_key() const { return public_key_; }
  /// The signature file of `data` in base64, as the update manifest carries it.
  std::string sign(const std::string& data, const std::string& trusted_comment = "") const;

 private:
  TemporaryFolder folder_;
  std::string public_key_;
};

/// One member of a test archive.
struct ArchiveMember {
  enum class Kind { File, Folder, Symlink, Hardlink, Fifo };
  std::string path;
  Kind kind = Kind::File;
  /// The contents of a file, or the target of a link.
  std::string data;
  int mode = 0644;
};

/// A gzip-compressed tar archive holding exactly these members.
std::string make_tar_gz(const std::vector<ArchiveMember>& members);

/// A bundle archive whose executable is a shell script with this body.
std::string make_bundle_archive(const std::string& bundle_name, const std::string& script_body);

std::string base64(const std::string& bytes);
std::string unbase64(const std::string& text);
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& data, int mode = 0644);

/// Every path below the folder, relative to it, sorted.
std::vector<std::string> list_tree(const std::filesystem::path& folder);

}  // namespace pagewell::services::testing
