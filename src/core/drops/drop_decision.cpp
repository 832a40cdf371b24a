#include "core/drops/drop_decision.h"

namespace pagewell {

DropPlan text_and_link_plan(const DragOffer& offer) {
  DropPlan plan;
  plan.text = offer.text ? trimmed_text(*offer.text) : std::nullopt;
  if (!offer.links.empty()) {
    plan.url = offer.links.front().url;
    if (offer.links.front().title) {
      plan.title = trimmed_text(*offer.links.front().title);
    }
  }
  if (!plan.text && !plan.url) {
    return DropPlan{};
  }
  plan.kind = DropPlanKind::TextAndLink;
  return plan;
}

DropPlan decide_drop(const DragOffer& offer, bool folder_available, const DropFileReader& file_of) {
  DropPlan plan;
  for (const std::string& path : offer.file_paths) {
    if (auto file = file_of(path)) {
      plan.files.push_back(std::move(*file));
    }
  }
  if (!plan.files.empty()) {
    plan.kind = DropPlanKind::Files;
    return plan;
  }
  if (offer.promised_files > 0 && folder_available) {
    plan.kind = DropPlanKind::Promise;
    PromisedDrop promise(offer.promised_files);
    std::optional<std::vector<DropFile>> arrived;
    for (const std::string& path : offer.promised_paths) {
      arrived = promise.report(file_of(path));
    }
    if (!arrived) {
      // The rest failed or never came.
      arrived = promise.finish(true);
    }
    plan.files = std::move(*arrived);
    return plan;
  }
  if (offer.png || offer.tiff) {
    plan.kind = DropPlanKind::Image;
    plan.image_is_tiff = !offer.png;
    plan.image = offer.png ? *offer.png : *offer.tiff;
    return plan;
  }
  return text_and_link_plan(offer);
}

std::optional<std::vector<DropFile>> PromisedDrop::report(std::optional<DropFile> file) {
  {
    std::lock_guard lock(mutex_);
    if (file && !done_) {
      received_.push_back(std::move(*file));
    }
    if (remaining_ > 0) {
      --remaining_;
    }
  }
  return finish(false);
}

std::optional<std::vector<DropFile>> PromisedDrop::finish(bool force) {
  std::lock_guard lock(mutex_);
  if (done_ || (!force && remaining_ > 0)) {
    return std::nullopt;
  }
  done_ = true;
  return std::move(received_);
}

}  // namespace pagewell
