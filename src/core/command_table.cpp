/*
 * Stores command entries in an ordered map and finds them by exact name.
 */
#include "core/command_table.h"

#include <stdexcept>

namespace pagewell {

void CommandTable::add(std::string name, CommandEntry entry) {
  auto [slot, inserted] = entries_.try_emplace(std::move(name), std::move(entry));
  if (!inserted) {
    // On a duplicate the first entry stays in place and slot points at it, so its name is still
    // readable here.
    throw std::logic_error("the command " + slot->first + " is registered twice");
  }
}

const CommandEntry* CommandTable::find(std::string_view name) const {
  auto found = entries_.find(name);
  return found == entries_.end() ? nullptr : &found->second;
}

}  // namespace pagewell
