/*
 * Replaces an application bundle with the one in a gzipped tar held in memory. The archive is
 * unpacked into a hidden scratch folder beside the bundle, checked for a single top-level bundle
 * with its executable, and only then swapped into place. Until the swap, a failure leaves the
 * installed bundle untouched. The scratch folder must outlive the swap, as its destructor clears
 * up both failed unpackings and the replaced version.
 */
#include "services/update/bundle_installer.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "services/bundle/bundle_layout.h"
#include "services/update/archive_entry_rules.h"

namespace pagewell::services {
namespace {

namespace fs = std::filesystem;

struct ReadArchiveDeleter {
  void operator()(archive* handle) const { archive_read_free(handle); }
};
struct WriteArchiveDeleter {
  void operator()(archive* handle) const { archive_write_free(handle); }
};

// Removes the unpacking folder on every path out, taking the old bundle with it after a swap.
class ScratchFolder {
 public:
  explicit ScratchFolder(fs::path path) : path_(std::move(path)) {}
  ~ScratchFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Pass the handle whose call failed, reader or writer, since libarchive keeps the error text per
// handle; that text may be null.
Error archive_error(archive* handle, std::string_view what) {
  const char* text = archive_error_string(handle);
  return Error{"the update archive cannot be " + std::string(what) + ": " +
               (text ? text : "unknown error")};
}

// Unpacks every member below `into` and returns the name of the one top-level entry. Each path and
// link is checked before anything of that member is written; an error midway leaves earlier
// members on disk for the scratch folder to remove.
Result<std::string> unpack(std::string_view bytes, const fs::path& into) {
  std::unique_ptr<archive, ReadArchiveDeleter> reader(archive_read_new());
  archive_read_support_filter_gzip(reader.get());
  archive_read_support_format_tar(reader.get());
  if (archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
    return archive_error(reader.get(), "read");
  }
  std::unique_ptr<archive, WriteArchiveDeleter> writer(archive_write_disk_new());
  // Members are written under an absolute scratch path, which libarchive's own absolute-path
  // and symlink guards would refuse whenever the bundle's folder sits behind a link; the
  // member rules below do that checking instead.
  archive_write_disk_set_options(
      writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_SECURE_NODOTDOT);
  std::set<std::string> top_level;
  archive_entry* entry = nullptr;
  while (true) {
    int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) {
      break;
    }
    // Accepts nothing short of ARCHIVE_OK, so even a libarchive warning ends the update.
    if (status != ARCHIVE_OK) {
      return archive_error(reader.get(), "read");
    }
    std::string path = archive_entry_pathname(entry) ? archive_entry_pathname(entry) : "";
    // Strips the prefix so that "./Foo.app/Contents" counts under "Foo.app" below and not under
    // ".". A bare "./" becomes empty and is refused by the next check.
    while (path.rfind("./", 0) == 0) {
      path.erase(0, 2);
    }
    // Must come before the joins below: joining an absolute path with `/` would discard `into`
    // altogether.
    if (!is_contained_entry_path(path)) {
      return Error{"the update archive holds a path outside its folder: " + path};
    }
    mode_t type = archive_entry_filetype(entry);
    if (type == AE_IFLNK) {
      const char* target = archive_entry_symlink(entry);
      if (!target || !is_contained_link_target(target)) {
        return Error{"the update archive holds a link that points outside its folder: " + path};
      }
    } else if (const char* hardlink = archive_entry_hardlink(entry)) {
      if (!is_contained_entry_path(hardlink)) {
        return Error{"the update archive holds a link that points outside its folder: " + path};
      }
      // A hard link names another member from the archive's root, so it is rebased like the path.
      // A symbolic link's target is left alone, because it is resolved from the link's own folder.
      archive_entry_set_hardlink(entry, (into / hardlink).c_str());
    } else if (type != AE_IFREG && type != AE_IFDIR) {
      return Error{"the update archive holds a special file: " + path};
    }
    // "Foo.app/Contents/Info.plist" adds "Foo.app"; a path without a slash is added whole.
    top_level.insert(path.substr(0, path.find('/')));
    archive_entry_set_pathname(entry, (into / path).c_str());
    if (archive_write_header(writer.get(), entry) != ARCHIVE_OK) {
      return archive_error(writer.get(), "unpacked");
    }
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    while ((status = archive_read_data_block(reader.get(), &block, &size, &offset)) == ARCHIVE_OK) {
      if (archive_write_data_block(writer.get(), block, size, offset) != ARCHIVE_OK) {
        return archive_error(writer.get(), "unpacked");
      }
    }
    // The loop also ends on a read error, and only ARCHIVE_EOF means that the member's data is
    // complete.
    if (status != ARCHIVE_EOF) {
      return archive_error(reader.get(), "read");
    }
    if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK) {
      return archive_error(writer.get(), "unpacked");
    }
  }
  // Closing applies the folder permissions and times that libarchive holds back until all members
  // are written, so it has to succeed before the bundle is used.
  if (archive_write_close(writer.get()) != ARCHIVE_OK) {
    return archive_error(writer.get(), "unpacked");
  }
  // An archive without members fails here too, which is what makes the dereference of begin()
  // valid.
  if (top_level.size() != 1) {
    return Error{"the update archive must hold exactly one application bundle"};
  }
  return *top_level.begin();
}

// Uses lstat so that a symbolic link in the executable's place is not accepted; it must be a
// regular file with the owner's execute bit.
bool holds_executable(const fs::path& bundle, std::string_view executable_name) {
  struct stat info {};
  fs::path executable = bundle_executable(bundle, executable_name);
  return fs::path(bundle).extension() == ".app" && lstat(executable.c_str(), &info) == 0 &&
         S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR);
}

// Exchanges the two folders in one step where the file system can; elsewhere moves the old
// one aside first and moves it back if the second rename fails.
Result<Done> swap_in(const fs::path& replacement, const fs::path& bundle, const fs::path& aside) {
  // After the exchange the old bundle lies at the replacement's path, inside the scratch folder.
  // At no moment is the bundle's path empty.
  if (renameat2(AT_FDCWD, replacement.c_str(), AT_FDCWD, bundle.c_str(), RENAME_EXCHANGE) == 0) {
    return Done{};
  }
  // An exchange needs both paths to exist; with no bundle installed, a plain rename is enough.
  if (errno == ENOENT && !fs::exists(bundle)) {
    if (rename(replacement.c_str(), bundle.c_str()) == 0) {
      return Done{};
    }
    return Error{"cannot move the update into place: " + std::string(std::strerror(errno))};
  }
  // EINVAL and ENOSYS mean that the exchange is not supported here. Other errors, such as missing
  // permission, are reported without trying the two renames.
  if (errno != EINVAL && errno != ENOSYS) {
    return Error{"cannot move the update into place: " + std::string(std::strerror(errno))};
  }
  if (rename(bundle.c_str(), aside.c_str()) != 0) {
    return Error{"cannot move the old version aside: " + std::string(std::strerror(errno))};
  }
  if (rename(replacement.c_str(), bundle.c_str()) != 0) {
    // Saved first, because the rename that puts the old bundle back may overwrite errno.
    std::string reason = std::strerror(errno);
    rename(aside.c_str(), bundle.c_str());
    return Error{"cannot move the update into place: " + reason};
  }
  return Done{};
}

}  // namespace

Result<Done> install_bundle_archive(std::string_view archive, const fs::path& bundle,
                                    std::string_view executable_name) {
  fs::path parent = bundle.parent_path();
  // Scratch space lies in the bundle's own parent folder because rename cannot cross file systems.
  // For "/opt/Foo.app" the pattern is "/opt/.Foo.app.update-XXXXXX".
  std::string pattern = (parent / ("." + bundle.filename().string() + ".update-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) {
    return Error{"cannot write beside " + bundle.string() + ": " + std::strerror(errno)};
  }
  // mkdtemp has replaced the X's in `pattern` by now, so this is the real folder's name.
  ScratchFolder scratch{fs::path(pattern)};
  fs::path unpacked = scratch.path() / "unpacked";
  if (mkdir(unpacked.c_str(), 0755) != 0) {
    return Error{"cannot write beside " + bundle.string() + ": " + std::strerror(errno)};
  }
  auto top = unpack(archive, unpacked);
  if (!top) {
    return error_of(top);
  }
  fs::path replacement = unpacked / *top;
  if (!holds_executable(replacement, executable_name)) {
    return Error{"the update archive does not hold an application bundle with Contents/MacOS/" +
                 std::string(executable_name)};
  }
  // The old bundle's place aside is next to "unpacked" in the scratch folder, so it is deleted on
  // return after a two-step swap as well.
  return swap_in(replacement, bundle, scratch.path() / "previous");
}

}  // namespace pagewell::services
