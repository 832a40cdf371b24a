/*
 * Writes the notch records as compact JSON and holds small helpers for coordinates, scroll phases
 * and page ids. Keys come out in the order they are assigned, because ordered_json keeps insertion
 * order, so moving an assignment changes the output.
 */
#include "core/notch/notch_records.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace pagewell {
namespace {

using ordered_json = nlohmann::ordered_json;

ordered_json number(double value) {
  // JSON has no NaN or infinity; null keeps the key present.
  return std::isfinite(value) ? ordered_json(value) : ordered_json(nullptr);
}

ordered_json rect_json(const Rect& rect) {
  ordered_json out;
  out["x"] = number(rect.x);
  out["y"] = number(rect.y);
  out["w"] = number(rect.w);
  out["h"] = number(rect.h);
  return out;
}

}  // namespace

std::string write_rect(const Rect& rect) {
  return rect_json(rect).dump();
}

// Flattens the geometry beside seq and phase, with only the ears nested in an object of their own.
std::string write_notch_motion(const NotchMotion& motion) {
  const NotchGeometry& geometry = motion.geometry;
  ordered_json out;
  out["seq"] = motion.seq;
  out["phase"] = motion.phase;
  out["panel"] = rect_json(geometry.panel);
  out["zone"] = rect_json(geometry.zone);
  out["notch"] = geometry.notch;
  out["inset"] = number(geometry.inset);
  out["reduce"] = motion.reduce;
  ordered_json ears;
  ears["left"] = rect_json(geometry.ear_left);
  ears["right"] = rect_json(geometry.ear_right);
  out["ears"] = std::move(ears);
  out["drop"] = geometry.drop;
  out["pinned"] = motion.pinned;
  out["menuBar"] = geometry.menu_bar;
  return out.dump();
}

std::string write_notch_scroll(const NotchScroll& scroll) {
  ordered_json out;
  out["dx"] = number(scroll.dx);
  out["dy"] = number(scroll.dy);
  out["phase"] = scroll.phase;
  out["momentumPhase"] = scroll.momentum_phase;
  out["precise"] = scroll.precise;
  out["inverted"] = scroll.inverted;
  out["t"] = number(scroll.t);
  return out.dump();
}

std::string write_notch_drop(std::string_view state, bool highlight) {
  ordered_json out;
  out["state"] = std::string(state);
  out["highlight"] = highlight;
  return out.dump();
}

// The same formula converts both ways. On a 900-high screen, y 440 with height 432 becomes 900 -
// 872 = 28.
Rect bottom_left_to_top_left(const Rect& frame, double screen_height) {
  return {frame.x, screen_height - (frame.y + frame.h), frame.w, frame.h};
}

// Two scroll samples followed by two stops give 1, 4, 8, 0: a stop outside a gesture ends nothing.
std::uint32_t ScrollPhaseTracker::next(bool is_stop) {
  if (is_stop) {
    bool was_in_gesture = in_gesture_;
    in_gesture_ = false;
    return was_in_gesture ? kScrollPhaseEnded : kScrollPhaseNone;
  }
  if (!in_gesture_) {
    in_gesture_ = true;
    return kScrollPhaseBegan;
  }
  return kScrollPhaseChanged;
}

// Other characters are dropped, not refused, so "a/b-1" becomes "ab-1" and the result may be
// empty.
std::string sanitize_page_id(std::string_view page_id) {
  std::string kept;
  for (char c : page_id) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-') {
      kept.push_back(c);
    }
  }
  return kept;
}

}  // namespace pagewell
