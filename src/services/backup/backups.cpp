/*
 * Keeps the backup settings and writes archives so that a final name appears only after its bytes
 * are synced. A begin call creates a partial file and files it under an id, writes append to it,
 * and finish takes it from the table, syncs, closes and renames it; abort and discard delete it
 * instead. Settings are read on first use and saved after a change, under a lock of their own.
 * Export partials can lie in any folder, so the settings list them for repair, while leftover
 * backup partials are found by scanning the backup folder.
 */
#include "services/backup/backups.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "core/backup_retention.h"
#include "core/backup_rules.h"
#include "core/utf8.h"

namespace pagewell::services {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The answer whenever one of the two locks gives no guard.
const Error kBusy{"busy"};
constexpr std::string_view kFolderDialogTitle = "Choose a folder for backups";
constexpr std::string_view kBackupExists = "A backup with this name is there already.";
constexpr std::string_view kDiscardLine =
    "[pagewell] backup: discarded the open archives of the old page";

// Looks at the entry itself and not at a link's target, so a dangling link still counts as present
// and a link to a file does not count as a regular file.
bool lstat_entry(const fs::path& path, struct stat& info) {
  return ::lstat(path.c_str(), &info) == 0;
}

bool exists_here(const fs::path& path) {
  struct stat info;
  return lstat_entry(path, info);
}

bool is_regular_here(const fs::path& path) {
  struct stat info;
  return lstat_entry(path, info) && S_ISREG(info.st_mode);
}

// Links and folders are left alone, and a failed unlink is ignored.
void delete_if_regular(const fs::path& path) {
  if (is_regular_here(path)) {
    ::unlink(path.c_str());
  }
}

// The canonical absolute form, links followed; the system's error on failure.
Result<fs::path> resolve_canonical(const fs::path& path) {
  // With a null buffer realpath allocates the result, which is why it is copied into a path and
  // then freed.
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) {
    return Error{system_error_text(errno)};
  }
  fs::path answer(resolved);
  std::free(resolved);
  return answer;
}

// Follows links, unlike the lstat helpers above; callers pass a path that is already canonical.
bool is_folder(const fs::path& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Gives nothing for a missing file, a link or a folder, but an empty string for an empty file.
std::optional<std::string> read_whole_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in || !is_regular_here(path)) {
    return std::nullopt;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A path may hold any bytes while JSON text must be UTF-8, so the name is converted for the answer
// only and the file on disk keeps its own.
json archive_result(const fs::path& path, std::uint32_t removed) {
  return json{{"path", to_valid_utf8(path.native())}, {"removed", removed}};
}

}  // namespace

OpenArchive::OpenArchive(fs::path partial, fs::path final_path, int fd, ArchiveKind kind)
    : partial_path(std::move(partial)), final_path(std::move(final_path)), fd(fd), kind(kind) {}

// The source is left with -1, so exactly one object closes the descriptor. Moving an archive into
// and out of the table relies on this.
OpenArchive::OpenArchive(OpenArchive&& other) noexcept
    : partial_path(std::move(other.partial_path)),
      final_path(std::move(other.final_path)),
      fd(std::exchange(other.fd, -1)),
      kind(other.kind) {}

OpenArchive& OpenArchive::operator=(OpenArchive&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far would leak if it were overwritten while open; the self check
    // keeps a self-move from closing it.
    close();
    partial_path = std::move(other.partial_path);
    final_path = std::move(other.final_path);
    fd = std::exchange(other.fd, -1);
    kind = other.kind;
  }
  return *this;
}

// Only the descriptor is released here. The partial file stays on disk unless someone deletes it
// explicitly.
OpenArchive::~OpenArchive() {
  close();
}

void OpenArchive::close() {
  if (fd >= 0) {
    ::close(fd);
    // Makes a second close do nothing, such as the destructor's after an explicit one. Without it,
    // that close could hit a number the system has since given to another file.
    fd = -1;
  }
}

void close_and_delete_partial(OpenArchive& archive) {
  archive.close();
  delete_if_regular(archive.partial_path);
}

Backups::Backups(BackupSystem system) : system_(std::move(system)) {}

// Call with the settings lock held, and use the reference only while it is held. Without a
// configuration folder or a readable file the slot gets default settings, and a filled slot is not
// read from disk again.
Stored& Backups::loaded(std::optional<Stored>& slot) {
  if (!slot) {
    Stored stored;
    if (auto folder = system_.config_folder()) {
      if (auto text = read_whole_file(*folder / kBackupSettingsFile)) {
        stored = read_stored(*text);
      }
    }
    slot = std::move(stored);
  }
  return *slot;
}

// Gives the error text, or nothing on success. Both callers hold the settings lock, so two saves
// cannot overlap.
std::optional<std::string> Backups::save(const Stored& stored) {
  auto folder = system_.config_folder();
  if (!folder) {
    return folder.error();
  }
  std::error_code error;
  // A folder that exists already is no error, so the first save and later ones take the same path.
  fs::create_directories(*folder, error);
  if (error) {
    return error.message();
  }
  auto text = write_stored(stored);
  if (!text) {
    return std::string("path contains invalid UTF-8 characters");
  }
  return replace_file_durably(system_.files, *folder / kBackupSettingsFile, *text);
}

template <typename Change>
std::optional<std::string> Backups::change_settings(Change change) {
  auto guard = settings_.lock();
  if (!guard) {
    return kBusy.message;
  }
  // The change is made in memory first and stays there even when the save returns an error.
  Stored& stored = loaded(**guard);
  change(stored);
  return save(stored);
}

Result<fs::path> Backups::default_folder() {
  auto documents = system_.documents_folder();
  if (!documents) {
    return error_of(documents);
  }
  return *documents / kDefaultBackupFolderName;
}

Result<json> Backups::view() {
  // The default folder is part of the view, so a failed lookup fails the view even when the user
  // has chosen another folder.
  auto fallback = default_folder();
  if (!fallback) {
    return error_of(fallback);
  }
  auto guard = settings_.lock();
  if (!guard) {
    return kBusy;
  }
  return backup_config_view(loaded(**guard), *fallback);
}

Result<fs::path> Backups::backup_folder() {
  std::optional<fs::path> chosen;
  {
    // The lock covers only the copy of the path; creating and resolving folders happens after it
    // is released.
    auto guard = settings_.lock();
    if (!guard) {
      return kBusy;
    }
    chosen = loaded(**guard).folder;
  }
  fs::path folder;
  // A chosen folder that is gone, say on an unplugged drive, is not recreated: resolving it fails
  // below and gives the missing-folder error.
  if (chosen) {
    folder = *chosen;
  } else {
    auto fallback = default_folder();
    if (!fallback) {
      return error_of(fallback);
    }
    folder = *fallback;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
      return Error{"Could not create the folder: " + error.message()};
    }
  }
  auto resolved = resolve_canonical(folder);
  if (!resolved) {
    return Error{"The backup folder is missing."};
  }
  // Both checks look at the resolved path, so a link is judged by the place it leads to.
  if (!is_safe_folder_path(*resolved) || !is_folder(*resolved)) {
    return Error{"The backup folder is not a folder."};
  }
  return *resolved;
}

Result<json> Backups::config_get() {
  return view();
}

Result<json> Backups::config_set(const BackupPatch& patch) {
  if (auto failed = change_settings([&](Stored& stored) { apply_backup_patch(stored, patch); })) {
    return Error{*failed};
  }
  // view() takes the settings lock again, which works because change_settings has released its
  // guard on return.
  return view();
}

Result<json> Backups::reset_folder() {
  if (auto failed = change_settings([](Stored& stored) { stored.folder.reset(); })) {
    return Error{*failed};
  }
  return view();
}

Result<json> Backups::pick_folder() {
  FolderDialogRequest request{std::string(kFolderDialogTitle), std::nullopt};
  // An unusable current folder does not stop the command: the chooser opens without a start
  // folder, so the user can still pick a new one.
  if (auto current = backup_folder()) {
    request.start_folder = *current;
  }
  DialogChoice choice = system_.choose_folder(request);
  // Cancelling is not an error; the client gets the unchanged settings.
  if (choice.outcome == DialogChoice::Outcome::Cancelled) {
    return view();
  }
  if (choice.outcome == DialogChoice::Outcome::Failed) {
    return Error{choice.error};
  }
  auto resolved = resolve_canonical(choice.path);
  if (!resolved) {
    return error_of(resolved);
  }
  if (!is_safe_folder_path(*resolved) || !is_folder(*resolved)) {
    return Error{"Choose a folder."};
  }
  // The canonical path is stored, so a link on the way to the chosen folder can later point
  // elsewhere without moving the backups.
  if (auto failed = change_settings([&](Stored& stored) { stored.folder = *resolved; })) {
    return Error{*failed};
  }
  return view();
}

Result<json> Backups::reveal() {
  auto folder = backup_folder();
  if (!folder) {
    return error_of(folder);
  }
  std::optional<std::string> last_file;
  {
    auto guard = settings_.lock();
    if (!guard) {
      return kBusy;
    }
    last_file = loaded(**guard).last_file;
  }
  fs::path target = *folder;
  // The stored name is used only if it parses as a backup name, stays inside the folder and is a
  // regular file. Otherwise, for example after the user deleted that backup, the folder itself is
  // shown.
  if (last_file && parse_backup_name(*last_file)) {
    fs::path file = *folder / *last_file;
    if (is_safe_child(*folder, file) && is_regular_here(file)) {
      target = file;
    }
  }
  auto resolved = resolve_canonical(target);
  if (!resolved) {
    return error_of(resolved);
  }
  auto shown = system_.reveal(*resolved);
  if (!shown) {
    return error_of(shown);
  }
  return json(nullptr);
}

void Backups::repair() {
  auto guard = settings_.lock();
  if (!guard) {
    return;
  }
  Stored& stored = loaded(**guard);
  std::vector<fs::path> pending = std::move(stored.pending);
  // A moved-from vector has no promised content, so it is emptied explicitly before the save.
  stored.pending.clear();
  for (const fs::path& path : pending) {
    std::string name = path.filename().native();
    // The list was read from disk, so a path is deleted only when its name has the partial form.
    // Other entries just leave the list.
    if (is_valid_utf8(name) && is_partial_name(name)) {
      delete_if_regular(path);
    }
  }
  save(stored);
}

void Backups::set_pending(const fs::path& path, bool add) {
  change_settings([&](Stored& stored) {
    // Removing the path first keeps it in the list at most once, and makes this one step serve
    // both adding and removing.
    std::erase(stored.pending, path);
    if (add) {
      stored.pending.push_back(path);
    }
  });
}

Result<std::uint32_t> Backups::open_archive(const fs::path& partial, const fs::path& final_path,
                                            ArchiveKind kind) {
  struct stat info;
  // A regular file under the partial name is a leftover and makes way; a link, folder or device
  // there is refused.
  if (lstat_entry(partial, info)) {
    if (!S_ISREG(info.st_mode)) {
      return Error{"Cannot write there."};
    }
    if (::unlink(partial.c_str()) != 0) {
      return Error{system_error_text(errno)};
    }
  }
  // Partials hold every note, so only their owner may read them.
  int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  // An entry that took the name after the removal above ends here too, since O_EXCL refuses an
  // existing one.
  if (fd < 0) {
    return Error{"Could not write the file: " + system_error_text(errno)};
  }
  // From here the archive owns the descriptor, so each way out closes it or hands it on.
  OpenArchive archive(partial, final_path, fd, kind);
  // fetch_add gives the old value, so the first id is 0 + 1 = 1. The counter is atomic because it
  // is raised before the table lock is taken.
  std::uint32_t id = next_id_.fetch_add(1) + 1;
  auto guard = archives_.lock();
  if (!guard) {
    // No id has been given out yet, so the client could not abort this file later.
    close_and_delete_partial(archive);
    return kBusy;
  }
  (**guard).insert_or_assign(id, std::move(archive));
  return id;
}

// Taking the entry out under the lock gives the archive a single owner: a second finish or abort
// with the same id gets "unknown file". The slow sync and rename then run without the table lock.
Result<OpenArchive> Backups::take_open_archive(std::uint32_t id) {
  auto guard = archives_.lock();
  if (!guard) {
    return kBusy;
  }
  auto found = (**guard).find(id);
  if (found == (**guard).end()) {
    return Error{"unknown file"};
  }
  OpenArchive archive = std::move(found->second);
  (**guard).erase(found);
  return archive;
}

Result<json> Backups::backup_begin(const std::string& stamp) {
  // The stamp becomes part of a file name, so it must parse before a path is built from it.
  if (!parse_backup_stamp(stamp)) {
    return Error{"bad stamp"};
  }
  auto folder = backup_folder();
  if (!folder) {
    return error_of(folder);
  }
  // The paths of open archives are copied so that the scan below can spare files still being
  // written without holding the table lock.
  std::vector<fs::path> open_partials;
  {
    auto guard = archives_.lock();
    if (!guard) {
      return kBusy;
    }
    for (const auto& [id, archive] : **guard) {
      open_partials.push_back(archive.partial_path);
    }
  }
  // Removes backup partials that nobody is writing any more. A folder that cannot be listed only
  // skips this cleanup.
  if (DIR* dir = ::opendir(folder->c_str())) {
    while (dirent* entry = ::readdir(dir)) {
      // This view points into the directory entry and is valid only until the next readdir.
      std::string_view name = entry->d_name;
      fs::path path = *folder / entry->d_name;
      struct stat info;
      if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
          !S_ISREG(info.st_mode) || !is_valid_utf8(name) || !is_backup_partial_name(name) ||
          std::find(open_partials.begin(), open_partials.end(), path) != open_partials.end() ||
          !is_safe_child(*folder, path)) {
        continue;
      }
      ::unlink(path.c_str());
    }
    ::closedir(dir);
  }
  fs::path final_path = *folder / backup_file_name(stamp, true);
  fs::path partial = *folder / partial_file_name(final_path.filename().native());
  if (!is_safe_child(*folder, final_path) || !is_safe_child(*folder, partial)) {
    return Error{"Bad path"};
  }
  // Both name forms are checked because finish_backup may switch from the complete to the
  // incomplete one. A stamp already used in either form is refused before any bytes are written.
  if (exists_here(final_path) || exists_here(*folder / backup_file_name(stamp, false))) {
    return Error{std::string(kBackupExists)};
  }
  auto id = open_archive(partial, final_path, ArchiveKind::Backup);
  if (!id) {
    return error_of(id);
  }
  return json(*id);
}

Result<json> Backups::backup_failed(const std::string& message) {
  // The text is made valid UTF-8 before it is cut, as it goes into the settings and the JSON
  // answer.
  std::string kept = first_scalars(to_valid_utf8(message), 300);
  if (auto failed = change_settings([&](Stored& stored) { stored.last_error = kept; })) {
    return Error{*failed};
  }
  return view();
}

Result<json> Backups::archive_save_begin(const std::string& name) {
  SaveDialogRequest request{std::nullopt, proposed_export_name(name), "ZIP archive", "*.zip"};
  if (auto documents = system_.documents_folder()) {
    request.start_folder = *documents;
  }
  DialogChoice choice = system_.choose_save_path(request);
  if (choice.outcome == DialogChoice::Outcome::Cancelled) {
    // Null tells the client that the user cancelled; an opened archive answers a number.
    return json(nullptr);
  }
  if (choice.outcome == DialogChoice::Outcome::Failed) {
    return Error{choice.error};
  }
  // The user can change the proposed name in the chooser, so the name that comes back is checked
  // afresh.
  std::string chosen_name = choice.path.filename().native();
  if (chosen_name.empty() || !is_valid_utf8(chosen_name) || !is_safe_file_name(chosen_name)) {
    return Error{"Bad file name"};
  }
  if (!choice.path.has_parent_path()) {
    return Error{"Bad folder"};
  }
  // Only the folder is resolved, since the file itself may not exist yet and realpath fails on a
  // missing path.
  auto folder = resolve_canonical(choice.path.parent_path());
  if (!folder) {
    return error_of(folder);
  }
  fs::path final_path = *folder / chosen_name;
  fs::path partial = *folder / partial_file_name(chosen_name);
  if (!is_safe_child(*folder, final_path) || !is_safe_child(*folder, partial)) {
    return Error{"Bad path"};
  }
  auto id = open_archive(partial, final_path, ArchiveKind::Export);
  if (!id) {
    return error_of(id);
  }
  // Listed once the file exists, so that repair can delete it at the next start if the app dies
  // before finish or abort.
  set_pending(partial, true);
  return json(*id);
}

Result<json> Backups::archive_write(const CommandCall& call) {
  auto header = call.headers.find("x-archive-id");
  std::optional<std::uint32_t> id;
  if (header != call.headers.end()) {
    id = parse_archive_id_header(header->second);
  }
  // A missing header and one that does not parse get the same answer.
  if (!id) {
    return Error{"missing id"};
  }
  if (!call.args.is_null()) {
    return Error{"expected bytes"};
  }
  // The lock is held through the write, so no finish, abort or discard can close the descriptor
  // halfway. Bytes land at the file's current position, so the client must send its pieces in
  // order.
  auto guard = archives_.lock();
  if (!guard) {
    return kBusy;
  }
  auto found = (**guard).find(*id);
  if (found == (**guard).end()) {
    return Error{"unknown file"};
  }
  // Zero means all bytes were written. After an error the archive stays in the table until finish,
  // abort or discard ends it.
  if (int error = write_all(found->second.fd, call.body.data(), call.body.size())) {
    return Error{"Could not write the file: " + system_error_text(error)};
  }
  return json(nullptr);
}

Result<json> Backups::archive_finish(std::uint32_t id, std::optional<std::uint32_t> unavailable) {
  // The id is used up here, whether or not the finish succeeds.
  auto taken = take_open_archive(id);
  if (!taken) {
    return error_of(taken);
  }
  if (taken->kind == ArchiveKind::Export) {
    return finish_export(std::move(*taken));
  }
  return finish_backup(std::move(*taken), unavailable);
}

Result<json> Backups::finish_export(OpenArchive archive) {
  // The sync comes before the rename; otherwise a power loss could leave the final name on a file
  // whose bytes never reached the disk.
  int error = sync_file(system_.files, archive.fd);
  archive.close();
  if (error == 0) {
    // The save chooser asked before this name was taken, so an existing file is replaced.
    error = system_.files.rename(archive.partial_path, archive.final_path);
  }
  if (error != 0) {
    delete_if_regular(archive.partial_path);
  } else {
    // The rename is an entry in the folder, so the folder is synced as well.
    sync_folder(archive.final_path.parent_path());
  }
  // Both outcomes take the path off the list, since the partial has been renamed or given up.
  set_pending(archive.partial_path, false);
  if (error != 0) {
    return Error{system_error_text(error)};
  }
  return archive_result(archive.final_path, 0);
}

Result<json> Backups::finish_backup(OpenArchive archive, std::optional<std::uint32_t> unavailable) {
  fs::path target = archive.final_path;
  fs::path folder = target.parent_path();
  // With 2 items unavailable, the complete name chosen at the start is swapped for the incomplete
  // name of the same stamp. A missing count or 0 keeps the complete name.
  if (unavailable.value_or(0) > 0) {
    auto name = parse_backup_name(target.filename().native());
    if (name && name->complete) {
      fs::path incomplete = folder / backup_file_name(name->stamp, false);
      if (is_safe_child(folder, incomplete)) {
        target = incomplete;
      }
    }
  }
  int error = sync_file(system_.files, archive.fd);
  archive.close();
  if (error != 0) {
    delete_if_regular(archive.partial_path);
    return Error{system_error_text(error)};
  }
  if (exists_here(target)) {
    delete_if_regular(archive.partial_path);
    return Error{std::string(kBackupExists)};
  }
  // A backup never replaces a file, also one that appears after the check above.
  error = system_.files.rename_no_replace(archive.partial_path, target);
  if (error != 0) {
    delete_if_regular(archive.partial_path);
    // Losing the race for the name gives the same text as the check above.
    return Error{error == EEXIST ? std::string(kBackupExists) : system_error_text(error)};
  }
  sync_folder(folder);
  std::uint32_t keep = 0;
  {
    auto guard = settings_.lock();
    if (!guard) {
      return kBusy;
    }
    keep = loaded(**guard).keep;
  }
  // Old backups are pruned only after the new one has its final name, so a failed backup costs
  // none of them.
  std::uint32_t removed = prune_backups(folder, keep);
  std::string file_name = target.filename().native();
  std::uint64_t now = system_.now_ms();
  auto failed = change_settings([&](Stored& stored) {
    stored.last_backup_at = now;
    // A success clears the message that backup_failed may have stored.
    stored.last_error.reset();
    stored.last_file =
        is_valid_utf8(file_name) ? std::optional<std::string>(file_name) : std::nullopt;
    stored.last_unavailable = unavailable.value_or(0);
  });
  if (failed) {
    return Error{*failed};
  }
  return archive_result(target, removed);
}

Result<json> Backups::archive_abort(std::uint32_t id) {
  auto taken = take_open_archive(id);
  if (!taken) {
    return error_of(taken);
  }
  close_and_delete_partial(*taken);
  // Only exports were put on the pending list.
  if (taken->kind == ArchiveKind::Export) {
    set_pending(taken->partial_path, false);
  }
  return json(nullptr);
}

void Backups::discard_open_archives() {
  // Export paths are gathered under the table lock and taken off the pending list after its
  // release, because set_pending takes the settings lock and the two are not held together.
  std::vector<fs::path> exports;
  {
    auto guard = archives_.lock();
    // With nothing open there is no settings save and no log line.
    if (!guard || (**guard).empty()) {
      return;
    }
    for (auto& [id, archive] : **guard) {
      if (archive.kind == ArchiveKind::Export) {
        exports.push_back(archive.partial_path);
      }
      close_and_delete_partial(archive);
    }
    (**guard).clear();
  }
  for (const fs::path& path : exports) {
    set_pending(path, false);
  }
  // The log function may be unset, and calling an empty std::function throws.
  if (system_.log) {
    system_.log(std::string(kDiscardLine));
  }
}

}  // namespace pagewell::services
