#include "update_fixtures.h"

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pagewell::services::testing {

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (fs::temp_directory_path() / "pagewell-services-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    throw std::runtime_error("mkdtemp failed");
  }
  path_ = fs::canonical(pattern);
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path& path, const std::string& data, int mode) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << data;
  chmod(path.c_str(), static_cast<mode_t>(mode));
}

std::string base64(const std::string& bytes) {
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);
  return out;
}

std::string unbase64(const std::string& text) {
  std::string out(text.size(), '\0');
  std::size_t length = 0;
  sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                    text.size(), "\n", &length, nullptr, sodium_base64_VARIANT_ORIGINAL);
  out.resize(length);
  return out;
}

namespace {

void run(const std::string& command) {
  if (std::system(command.c_str()) != 0) {
    throw std::runtime_error("failed: " + command);
  }
}

std::string quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

}  // namespace

MinisignKeyPair::MinisignKeyPair() {
  run(std::string(MINISIGN_EXECUTABLE) + " -G -W -p " + quoted(folder_.path() / "key.pub") +
      " -s " + quoted(folder_.path() / "key.sec") + " >/dev/null");
  public_key_ = base64(read_file(folder_.path() / "key.pub"));
}

std::string MinisignKeyPair::sign(const std::string& data,
                                  const std::string& trusted_comment) const {
  fs::path file = folder_.path() / "payload";
  write_file(file, data);
  std::string comment = trusted_comment.empty() ? "" : " -t '" + trusted_comment + "'";
  run(std::string(MINISIGN_EXECUTABLE) + " -S -s " + quoted(folder_.path() / "key.sec") + " -m " +
      quoted(file) + comment + " >/dev/null");
  return base64(read_file(folder_.path() / "payload.minisig"));
}

std::string make_tar_gz(const std::vector<ArchiveMember>& members) {
  archive* writer = archive_write_new();
  archive_write_add_filter_gzip(writer);
  archive_write_set_format_pax_restricted(writer);
  std::string out(16 << 20, '\0');
  std::size_t used = 0;
  archive_write_open_memory(writer, out.data(), out.size(), &used);
  for (const ArchiveMember& member : members) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, member.path.c_str());
    archive_entry_set_perm(entry, static_cast<mode_t>(member.mode));
    switch (member.kind) {
      case ArchiveMember::Kind::File:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_size(entry, static_cast<la_int64_t>(member.data.size()));
        break;
      case ArchiveMember::Kind::Folder:
        archive_entry_set_filetype(entry, AE_IFDIR);
        break;
      case ArchiveMember::Kind::Symlink:
        archive_entry_set_filetype(entry, AE_IFLNK);
        archive_entry_set_symlink(entry, member.data.c_str());
        break;
      case ArchiveMember::Kind::Hardlink:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_hardlink(entry, member.data.c_str());
        break;
      case ArchiveMember::Kind::Fifo:
        archive_entry_set_filetype(entry, AE_IFIFO);
        break;
    }
    archive_write_header(writer, entry);
    if (member.kind == ArchiveMember::Kind::File) {
      archive_write_data(writer, member.data.data(), member.data.size());
    }
    archive_entry_free(entry);
  }
  archive_write_close(writer);
  archive_write_free(writer);
  out.resize(used);
  return out;
}

std::string make_bundle_archive(const std::string& bundle_name, const std::string& script_body) {
  return make_tar_gz({
      {bundle_name + "/", ArchiveMember::Kind::Folder, "", 0755},
      {bundle_name + "/Contents/", ArchiveMember::Kind::Folder, "", 0755},
      {bundle_name + "/Contents/MacOS/", ArchiveMember::Kind::Folder, "", 0755},
      {bundle_name + "/Contents/MacOS/pagewell", ArchiveMember::Kind::File,
       "#!/bin/sh\n" + script_body, 0755},
      {bundle_name + "/Contents/version.txt", ArchiveMember::Kind::File, "new", 0644},
  });
}

std::vector<std::string> list_tree(const fs::path& folder) {
  std::vector<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    paths.push_back(fs::relative(entry.path(), folder).string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace pagewell::services::testing
