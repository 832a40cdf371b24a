/*
 * Connects command names to the state behind the drop, hot-corner and notch surfaces. A typical
 * handler reads its arguments, returns the reader's error if reading failed, and only then changes
 * state, so a bad call has no effect. Work that must wait until the command has answered goes
 * through the host's post. Handlers keep references to the state and the host, so these must
 * outlive the command table and any posted work.
 */
#include "core/surface_commands.h"

#include <nlohmann/json.hpp>

#include "core/command_arguments.h"
#include "core/notch/notch_records.h"

namespace pagewell {
namespace {

using Body = std::function<CommandAnswer(ArgumentReader&)>;

// Every command here runs on the main thread and may be called from either window.
void add(CommandTable& table, const std::string& name, Body body) {
  // Each call gets a fresh reader, so a failure in one call cannot carry over to the next.
  table.add(name, {CommandThread::Main, CommandCaller::AnyWindow,
                   [name, body = std::move(body)](const CommandCall& call) -> CommandAnswer {
                     ArgumentReader reader(name, call.args);
                     return body(reader);
                   }});
}

// The panel the menu-bar item owns is closed here; any other is left to the hot-corner thread.
void dismiss_panel(SurfaceCommandState& state) {
  if (state.flags.notch_menu_bar_owned) {
    state.notch.hide_notch_panel("dismiss");
  } else {
    state.flags.notch_dismiss_requested = true;
  }
}

}  // namespace

// Trims ASCII whitespace only. "  Buy milk " has its first kept character at 2 and its last at 9,
// so 9 - 2 + 1 = 8 characters remain. Once the first search succeeds, the second must succeed too.
std::optional<std::string> clean_note_title(const std::optional<std::string>& title) {
  if (!title) {
    return std::nullopt;
  }
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  std::size_t first = title->find_first_not_of(kSpace);
  if (first == std::string::npos) {
    return std::nullopt;
  }
  std::size_t last = title->find_last_not_of(kSpace);
  return title->substr(first, last - first + 1);
}

// `state` is passed and captured by value but consists of references, so all handlers act on the
// same underlying objects.
void register_surface_commands(CommandTable& table, SurfaceCommandState state,
                               SurfaceCommandHost& host) {
  add(table, "capture_drop_read", [state](ArgumentReader& args) -> CommandAnswer {
    std::string id = args.string("id");
    std::string path = args.string("path");
    if (args.failed()) {
      return args.error();
    }
    return state.drops.read(id, path);
  });
  add(table, "capture_drop_done", [state, &host](ArgumentReader& args) -> CommandAnswer {
    std::string id = args.string("id");
    std::string outcome = args.string("outcome");
    std::vector<std::string> kept = args.strings("kept");
    if (args.failed()) {
      return args.error();
    }
    state.drops.finish(id, kept);
    // The drop is finished before its outcome is shown.
    host.post_drop_status(drop_outcome_text(outcome));
    return nullptr;
  });
  // Only window "main" shows the page the files were dropped onto.
  table.add("page_drop_take", {CommandThread::Main, CommandCaller::MainWindowOnly,
                               [state](const CommandCall&) -> CommandAnswer {
                                 // A null answer means no drop was waiting. Otherwise the written
                                 // record is parsed again so the page receives a JSON value and
                                 // not a string of JSON.
                                 std::optional<CaptureDrop> drop = state.page_drops.take();
                                 return drop ? nlohmann::json::parse(write_capture_drop(*drop))
                                             : nlohmann::json();
                               }});
  add(table, "hot_corner_drops", [state](ArgumentReader& args) -> CommandAnswer {
    bool on = args.boolean("on");
    if (args.failed()) {
      return args.error();
    }
    // The setting is held in two places, the shared flags and the hot-corner state; both must be
    // set together or they disagree.
    state.flags.drops_enabled = on;
    state.hot_corner.set_drops(on);
    return nullptr;
  });
  add(table, "hot_corner_set", [state](ArgumentReader& args) -> CommandAnswer {
    bool on = args.boolean("on");
    std::optional<std::string> corner = args.optional_string("corner");
    if (args.failed()) {
      return args.error();
    }
    // Anything other than "bottom-right", a missing corner included, passes false.
    state.hot_corner.set_corner(on, corner == "bottom-right");
    return nullptr;
  });
  add(table, "hot_corner_note_title", [state, &host](ArgumentReader& args) -> CommandAnswer {
    std::optional<std::string> title = args.optional_string("title");
    if (args.failed()) {
      return args.error();
    }
    state.hot_corner.set_note_title(clean_note_title(title));
    // The title is stored before this is posted, so the later refresh finds the new one.
    host.post([&host] { host.refresh_quick_note_panel(); });
    return nullptr;
  });
  add(table, "notch_set", [state](ArgumentReader& args) -> CommandAnswer {
    bool on = args.boolean("on");
    // Leaving out "drops" turns them on.
    bool drops = args.optional_boolean("drops").value_or(true);
    if (args.failed()) {
      return args.error();
    }
    state.hot_corner.set_notch(on, drops);
    return nullptr;
  });
  add(table, "notch_pin", [state](ArgumentReader& args) -> CommandAnswer {
    bool on = args.boolean("on");
    if (args.failed()) {
      return args.error();
    }
    state.flags.notch_pinned = on;
    return nullptr;
  });
  add(table, "notch_focus", [state, &host](ArgumentReader&) -> CommandAnswer {
    // The controller's address is captured, not `state`, because the work runs after this handler
    // has returned.
    host.post([notch = &state.notch] { notch->focus_notch_panel(); });
    return nullptr;
  });
  // Must be mutable, as dismiss_panel takes a non-const reference to the captured state.
  add(table, "notch_hide", [state](ArgumentReader&) mutable -> CommandAnswer {
    dismiss_panel(state);
    return nullptr;
  });
  add(table, "notch_haptic", [state, &host](ArgumentReader&) -> CommandAnswer {
    host.post([notch = &state.notch] { notch->notch_haptic_tap(); });
    return nullptr;
  });
  add(table, "notch_closed", [state, &host](ArgumentReader& args) -> CommandAnswer {
    std::uint64_t seq = args.u64("seq");
    if (args.failed()) {
      return args.error();
    }
    // `seq` is copied into the work, since the argument reader is gone by the time it runs.
    host.post([notch = &state.notch, seq] { notch->order_out_notch_panel(seq, "web"); });
    return nullptr;
  });
  add(table, "notch_motion_state", [state](ArgumentReader&) -> CommandAnswer {
    if (auto motion = state.notch.last_motion()) {
      return nlohmann::json::parse(write_notch_motion(*motion));
    }
    return nullptr;
  });
  add(table, "notch_open_in_app", [state, &host](ArgumentReader& args) mutable -> CommandAnswer {
    std::string page_id = args.string("pageId");
    if (args.failed()) {
      return args.error();
    }
    // The panel is dismissed first, then the main window is shown, then the link is sent to it.
    // The page id is sanitized before it becomes part of the link.
    dismiss_panel(state);
    host.show_main_window();
    host.send_link_to_main("pagewell://p/" + sanitize_page_id(page_id));
    return nullptr;
  });
}

}  // namespace pagewell

namespace pagewell {

// These handlers share one claims object by reference, so it must outlive the table.
void register_dock_corner_commands(CommandTable& table, DockCornerClaims& claims) {
  add(table, "hot_corner_macos_action", [&claims](ArgumentReader& args) -> CommandAnswer {
    std::optional<std::string> corner = args.optional_string("corner");
    if (args.failed()) {
      return args.error();
    }
    std::optional<std::int64_t> action = claims.action(dock_corner_name(corner));
    // An action of 0 is answered as the number 0, distinct from the null that means no action was
    // found.
    return action ? nlohmann::json(*action) : nlohmann::json(nullptr);
  });
  add(table, "hot_corner_claim", [&claims](ArgumentReader& args) -> CommandAnswer {
    std::string corner = args.string("corner");
    if (args.failed()) {
      return args.error();
    }
    // A value here is the error text; an empty optional means the claim succeeded.
    if (auto error = claims.claim(dock_corner_name(corner))) {
      return CommandError{*error};
    }
    return nullptr;
  });
  add(table, "hot_corner_restore", [&claims](ArgumentReader& args) -> CommandAnswer {
    std::string corner = args.string("corner");
    if (args.failed()) {
      return args.error();
    }
    auto restored = claims.restore(dock_corner_name(corner));
    // Only the text alternative is a failure. Either boolean is a successful answer, so false
    // reaches the page as a result and not as an error.
    if (auto* error = std::get_if<std::string>(&restored)) {
      return CommandError{*error};
    }
    return nlohmann::json(std::get<bool>(restored));
  });
}

}  // namespace pagewell
