#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "core/notch/notch_zones.h"

namespace pagewell {

inline constexpr std::int64_t kNotchDwellMs = 150;
inline constexpr std::int64_t kNotchLeaveGraceMs = 300;

/// What one step of the notch tracker asks of the panel.
enum class NotchAction : std::uint8_t { None, Show, ShowDrop, DropEnd, Hide };

/// The panel's flags as one step reads them, with the dismiss requests it consumed.
struct NotchFlagsRead {
  bool is_key = false;
  bool pinned = false;
  bool drop_hold = false;
  bool menu_bar_owned = false;
  /// Escape, `notch_hide` or a menu choice asked the panel to go.
  bool dismiss = false;
  /// The panel lost the keyboard.
  bool resigned = false;
};

/// One pointer sample as the notch tracker sees it.
struct NotchInput {
  std::int64_t now = 0;
  double px = -1;
  double py = -1;
  bool button = false;
  bool clicked = false;
  bool notch_drag = false;
  NotchFlagsRead flags;
};

struct NotchStep {
  NotchAction action = NotchAction::None;
  /// The zone of Show and ShowDrop.
  Zone zone;
  bool operator==(const NotchStep&) const = default;
};

/// Decides when the notch panel opens and closes from pointer samples, the panel's flags and
/// dismiss requests.
class NotchTracker {
 public:
  struct Idle {
    bool operator==(const Idle&) const = default;
  };
  struct Armed {
    bool dismissed = false;
    bool operator==(const Armed&) const = default;
  };
  struct Pending {
    Zone zone;
    std::int64_t since = 0;
    bool operator==(const Pending&) const = default;
  };
  struct Shown {
    Zone zone;
    bool drop = false;
    bool operator==(const Shown&) const = default;
  };
  struct Leaving {
    Zone zone;
    bool drop = false;
    std::int64_t since = 0;
    bool operator==(const Leaving&) const = default;
  };
  using Phase = std::variant<Idle, Armed, Pending, Shown, Leaving>;

  /// Armed when the first sample already lies in a zone.
  NotchTracker(const std::vector<Zone>& zones, double px, double py);

  /// One step, then the dismiss requests of `input.flags`.
  NotchStep step(const NotchInput& input, const std::vector<Zone>& zones);
  /// Whether the notch wants Escape grabbed after this step's action was performed.
  bool wants_escape(const NotchFlagsRead& flags) const;
  std::int64_t interval_ms() const;
  bool panel_shown() const;

  const Phase& phase() const { return phase_; }
  void set_phase(Phase phase) { phase_ = phase; }

 private:
  NotchStep step_phase(const NotchInput& input, const std::vector<Zone>& zones);
  NotchStep step_shown(const NotchInput& input, const Zone& zone, bool drop,
                       std::optional<std::int64_t> leaving_since);

  Phase phase_;
};

}  // namespace pagewell
