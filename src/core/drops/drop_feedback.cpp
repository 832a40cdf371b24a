#include "core/drops/drop_feedback.h"

#include <algorithm>
#include <cmath>

namespace pagewell {
namespace {

constexpr double kTileWidth = 180;

}  // namespace

std::string_view notch_state_of_outcome(std::string_view text) {
  if (text == kSavedText) {
    return "saved";
  }
  if (text == kNothingText) {
    return "empty";
  }
  return "failed";
}

std::string_view menu_symbol_of_outcome(std::string_view text) {
  return text == kSavedText ? "checkmark" : "xmark";
}

TileLabelFrame layout_tile_label(double fitted_width, double max_width, double y) {
  double width = std::ceil(std::min(fitted_width, max_width));
  return {std::round((kTileWidth - width) / 2), y, width};
}

void DropFeedback::drop_view_hover(DropSource source, bool highlight) {
  if (source == DropSource::Notch) {
    if (!flags_.notch_drop_saving) {
      surfaces_.emit_notch_drop("over", highlight);
    }
  } else if (surfaces_.tile_exists()) {
    surfaces_.set_tile_highlight(highlight);
  }
}

void DropFeedback::menu_bar_hover(bool entered) {
  surfaces_.set_menu_highlight((entered && flags_.drops_enabled) || flags_.notch_menu_bar_owned);
}

void DropFeedback::begin_drop_feedback(DropSource source) {
  switch (source) {
    case DropSource::Tile: {
      if (!surfaces_.tile_exists()) {
        return;
      }
      std::uint64_t generation = ++flags_.tile_drop_generation;
      flags_.tile_drop_saving = true;
      surfaces_.set_tile_highlight(false);
      surfaces_.set_tile_label(kSavingText);
      drop_timer(kDropSavingTimeout, DropSource::Tile, generation);
      return;
    }
    case DropSource::Notch: {
      std::uint64_t generation = ++flags_.notch_drop_generation;
      flags_.notch_drop_saving = true;
      flags_.notch_drop_pending = true;
      flags_.notch_drop_hold = true;
      surfaces_.emit_notch_drop("saving", false);
      drop_timer(kDropSavingTimeout, DropSource::Notch, generation);
      return;
    }
    case DropSource::MenuBar: {
      surfaces_.set_menu_highlight(flags_.notch_menu_bar_owned);
      surfaces_.set_menu_disabled(true);
      std::uint64_t generation = ++flags_.menu_bar_drop_generation;
      drop_timer(kDropSavingTimeout, DropSource::MenuBar, generation);
      return;
    }
  }
}

void DropFeedback::show_drop_status(std::string_view text) {
  switch (flags_.last_drop_source.load()) {
    case DropSource::Tile: {
      if (!surfaces_.tile_exists()) {
        return;
      }
      std::uint64_t generation = ++flags_.tile_drop_generation;
      flags_.tile_drop_saving = false;
      if (surfaces_.tile_visible()) {
        surfaces_.set_tile_label(text);
        drop_timer(kDropOutcomeTime, DropSource::Tile, generation);
      }
      return;
    }
    case DropSource::Notch: {
      std::uint64_t generation = ++flags_.notch_drop_generation;
      flags_.notch_drop_saving = false;
      if (surfaces_.notch_visible()) {
        surfaces_.emit_notch_drop(notch_state_of_outcome(text), false);
        drop_timer(kDropOutcomeTime, DropSource::Notch, generation);
      }
      return;
    }
    case DropSource::MenuBar: {
      surfaces_.set_menu_disabled(false);
      surfaces_.set_menu_symbol(menu_symbol_of_outcome(text), text);
      std::uint64_t generation = ++flags_.menu_bar_drop_generation;
      drop_timer(kMenuBarOutcomeTime, DropSource::MenuBar, generation);
      return;
    }
  }
}

void DropFeedback::drop_timer(std::chrono::milliseconds delay, DropSource surface,
                              std::uint64_t generation) {
  scheduler_.after(delay, [this, surface, generation] {
    switch (surface) {
      case DropSource::Tile:
        if (flags_.tile_drop_generation == generation) {
          surfaces_.fade_tile();
        }
        return;
      case DropSource::Notch:
        if (flags_.notch_drop_generation == generation) {
          surfaces_.end_notch_drop(generation);
        }
        return;
      case DropSource::MenuBar:
        if (flags_.menu_bar_drop_generation == generation) {
          surfaces_.set_menu_disabled(false);
          surfaces_.restore_menu_icon();
        }
        return;
    }
  });
}

}  // namespace pagewell
