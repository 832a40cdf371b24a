#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/command_call.h"
#include "core/drops/capture_drop.h"

namespace pagewell {

/// A link a drag offers, with the display name it came with.
struct OfferedLink {
  std::string url;
  std::optional<std::string> title;
};

/// Everything a drag offered, read from its targets; what is absent was not offered.
struct DragOffer {
  /// Local paths of the file links, in the drag's order.
  std::vector<std::string> file_paths = {};
  /// Files the source promised to write into the drop's folder, and the paths of those it
  /// reports written.
  std::size_t promised_files = 0;
  std::vector<std::string> promised_paths = {};
  std::optional<CommandBytes> png = {};
  std::optional<CommandBytes> tiff = {};
  std::optional<std::string> text = {};
  /// Links that are not file links, in the drag's order.
  std::vector<OfferedLink> links = {};
};

enum class DropPlanKind { Files, Promise, Image, TextAndLink, Nothing };

/// What to do with a drop, in the order files, promised files, image, text and link.
struct DropPlan {
  DropPlanKind kind = DropPlanKind::Nothing;
  /// Files: the regular files offered. Promise: the promised files that arrived.
  std::vector<DropFile> files;
  /// Image: the bytes to save as "Image.png", converted first when `image_is_tiff`.
  CommandBytes image;
  bool image_is_tiff = false;
  /// TextAndLink: the trimmed text, the first link unchanged and its trimmed title.
  std::optional<std::string> text;
  std::optional<std::string> url;
  std::optional<std::string> title;
};

/// The name a dropped image is saved under.
inline constexpr std::string_view kDroppedImageName = "Image.png";

using DropFileReader = std::function<std::optional<DropFile>(const std::string& path)>;

/// Decides a drop. Promised files are taken only when the drop's folder could be made; the files
/// they yield are the regular files among the reported paths, and a promise that yields none is
/// still taken (it ends with nothing to save).
DropPlan decide_drop(
    const DragOffer& offer, bool folder_available,
    const DropFileReader& file_of = [](const std::string& path) { return drop_file_of(path); });

/// The text-and-link plan alone: the step after an image that could not be written. Nothing
/// when the offer has neither usable text nor a link.
DropPlan text_and_link_plan(const DragOffer& offer);

/// Files promised by a drag source, arriving one report at a time, ended by the last report or
/// the watchdog. Exactly one call gets the result; an empty list means nothing arrived.
class PromisedDrop {
 public:
  explicit PromisedDrop(std::size_t expected) : remaining_(expected) {}

  /// One promised file reported, written (a file) or failed (none).
  std::optional<std::vector<DropFile>> report(std::optional<DropFile> file);
  /// Ends the drop when every file has been reported, or at once when `force`.
  std::optional<std::vector<DropFile>> finish(bool force);

 private:
  std::mutex mutex_;
  std::vector<DropFile> received_;
  std::size_t remaining_;
  bool done_ = false;
};

}  // namespace pagewell
