#pragma once

#include <filesystem>

#include "services/move/move_to_applications.h"
#include "services/result.h"

namespace pagewell::services {

/// Shows the offer to move the application and waits for the answer.
MoveChoice ask_to_move();

/// Shows one message with an OK button and waits for it.
void show_alert_dialog(const std::string& message);

/// Moves an item to the desktop's trash through GIO; the error's description on failure.
std::optional<std::string> trash_item(const std::filesystem::path& path);

/// Copies a bundle folder with its links as links; a failed copy is removed again.
Result<Done> copy_bundle(const std::filesystem::path& from, const std::filesystem::path& to);

/// The move's system side on Linux: GTK dialogs, the GIO trash, the user's
/// ~/Applications when no shared Applications folder is writable, and no translocation,
/// disk images or quarantine marks, which Linux does not have.
MovePlatform linux_move_platform(std::filesystem::path config_folder);

}  // namespace pagewell::services
