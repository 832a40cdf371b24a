/*
 * Binds the web client's backup and archive command names to one shared Backups object. A body
 * that takes arguments reads them from the call first and answers with the reader's error before
 * Backups is touched; the result then becomes the command's answer. Each body holds the shared
 * pointer by value, so the object lives as long as the table keeps a body. An archive starts with
 * a begin command that answers an id, and that id goes with each write and with the closing finish
 * or abort.
 */
#include "services/backup/backup_commands.h"

#include "core/command_arguments.h"

namespace pagewell::services {
namespace {

using nlohmann::json;

// The error text passes through unchanged, and a value is moved out so that the JSON is not
// copied.
CommandAnswer answer_of(Result<json> result) {
  if (!result) {
    return CommandError{result.error()};
  }
  return std::move(*result);
}

void add(CommandTable& table, const char* name, CommandBody body) {
  table.add(name, {CommandThread::Worker, CommandCaller::MainWindowOnly, std::move(body)});
}

}  // namespace

void register_backup_commands(CommandTable& table, std::shared_ptr<Backups> backups) {
  add(table, "backup_config_get",
      [backups](const CommandCall&) { return answer_of(backups->config_get()); });
  add(table, "backup_config_set", [backups](const CommandCall& call) -> CommandAnswer {
    ArgumentReader reader(call.name, call.args);
    json record = reader.record("patch");
    if (reader.failed()) {
      return reader.error();
    }
    // The reader has only shown that `patch` is a record; its fields are checked here, and a bad
    // one is reported with the command's name in front.
    PatchReading patch = read_backup_patch(record);
    if (!patch.patch) {
      return CommandError{"invalid args `patch` for command `" + call.name + "`: " + patch.error};
    }
    return answer_of(backups->config_set(*patch.patch));
  });
  add(table, "backup_pick_folder",
      [backups](const CommandCall&) { return answer_of(backups->pick_folder()); });
  add(table, "backup_reset_folder",
      [backups](const CommandCall&) { return answer_of(backups->reset_folder()); });
  add(table, "backup_reveal",
      [backups](const CommandCall&) { return answer_of(backups->reveal()); });
  add(table, "backup_begin", [backups](const CommandCall& call) -> CommandAnswer {
    ArgumentReader reader(call.name, call.args);
    std::string stamp = reader.string("stamp");
    if (reader.failed()) {
      return reader.error();
    }
    return answer_of(backups->backup_begin(stamp));
  });
  add(table, "backup_failed", [backups](const CommandCall& call) -> CommandAnswer {
    ArgumentReader reader(call.name, call.args);
    std::string message = reader.string("message");
    if (reader.failed()) {
      return reader.error();
    }
    return answer_of(backups->backup_failed(message));
  });
  add(table, "archive_save_begin", [backups](const CommandCall& call) -> CommandAnswer {
    ArgumentReader reader(call.name, call.args);
    std::string name = reader.string("name");
    if (reader.failed()) {
      return reader.error();
    }
    return answer_of(backups->archive_save_begin(name));
  });
  // The whole call is handed on because the archive id travels in a header and the bytes in the
  // body, not in the arguments.
  add(table, "archive_write",
      [backups](const CommandCall& call) { return answer_of(backups->archive_write(call)); });
  add(table, "archive_finish", [backups](const CommandCall& call) -> CommandAnswer {
    ArgumentReader reader(call.name, call.args);
    std::uint32_t id = reader.u32("id");
    std::optional<std::uint32_t> unavailable = reader.optional_u32("unavailable");
    // One check covers both reads, so neither a bad id nor a bad count reaches archive_finish.
    if (reader.failed()) {
      return reader.error();
    }
    return answer_of(backups->archive_finish(id, unavailable));
  });
  add(table, "archive_abort", [backups](const CommandCall& call) -> CommandAnswer {
    ArgumentReader reader(call.name, call.args);
    std::uint32_t id = reader.u32("id");
    if (reader.failed()) {
      return reader.error();
    }
    return answer_of(backups->archive_abort(id));
  });
}

}  // namespace pagewell::services
