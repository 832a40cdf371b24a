#include "desktop_surfaces.h"

#include <chrono>
#include <fstream>

#include "core/diagnostics.h"
#include "core/link_routing.h"
#include "host_commands.h"
#include "link_handlers.h"
#include "shell/image_conversion.h"
#include "shell/window.h"

namespace pagewell {
namespace {

namespace fs = std::filesystem;

DesktopSurfaces* current_surfaces = nullptr;

constexpr std::string_view kCaptureDropEvent = "desktop://capture-drop";

// Makes the page's own background transparent as soon as the document element exists.
constexpr const char* kTransparentPageScript = R"js((() => {
  const add = () => {
    const style = document.createElement("style");
    style.textContent = "html, body, #root { background: transparent !important; }";
    document.documentElement.appendChild(style);
  };
  if (document.documentElement) {
    add();
  } else {
    const observer = new MutationObserver(() => {
      if (document.documentElement) {
        observer.disconnect();
        add();
      }
    });
    observer.observe(document, { childList: true });
  }
})();)js";

WindowConfig notch_window_config() {
  WindowConfig config;
  config.label = std::string(kNotchWindowLabel);
  config.url = "notch";
  config.title = "Pagewell Notch";
  config.width = 360;
  config.height = 420;
  config.visible = false;
  config.focus = false;
  config.decorations = false;
  config.always_on_top = true;
  config.visible_on_all_workspaces = true;
  config.skip_taskbar = true;
  config.transparent = true;
  config.shadow = false;
  return config;
}

// Writes through a temporary file and a rename, so the page never reads half an image.
bool write_atomically(const fs::path& path, const CommandBytes& bytes) {
  fs::path partial = path;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      std::error_code ignored;
      fs::remove(partial, ignored);
      return false;
    }
  }
  std::error_code error;
  fs::rename(partial, path, error);
  return !error;
}

std::uint64_t now_ms() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count();
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

}  // namespace

DesktopSurfaces::DesktopSurfaces(shell::Application& application, fs::path drops_folder)
    : application_(application),
      drops_folder_(std::move(drops_folder)),
      dock_claims_(dock_, application.config_directory()) {
  register_surface_commands(application_.commands(),
                            {flags_, drops_, page_drops_, hot_corner_, notch_}, *this);
  register_dock_corner_commands(application_.commands(), dock_claims_);
  register_menu_bar_command(application_.commands(), application_, menu_bar_);
  hot_corner_host_ = std::make_unique<HotCornerHost>(
      application_, *this, [this](shell::QuickNoteTile& tile) { make_tile_drop_target(tile); });
}

DesktopSurfaces::~DesktopSurfaces() {
  tile_drop_target_.reset();
  hot_corner_host_.reset();
  drop_target_.reset();
  panel_.reset();
  if (current_surfaces == this) {
    current_surfaces = nullptr;
  }
}

void DesktopSurfaces::create_notch_window(const NotchShowRequest& request) {
  application_.main_thread_poster().post([request](shell::Application&) {
    if (DesktopSurfaces* surfaces = desktop_surfaces()) {
      surfaces->make_and_show(request);
    }
  });
}

void DesktopSurfaces::make_and_show(const NotchShowRequest& request) {
  if (!panel_) {
    shell::Window* window = application_.find_window(kNotchWindowLabel);
    if (!window) {
      shell::WebViewOptions options;
      options.document_start_scripts.push_back(kTransparentPageScript);
      options.on_navigation = [this](std::string_view url) {
        return on_notch_navigation(application_, url);
      };
      options.on_new_window = [this](std::string_view url) {
        on_notch_new_window(application_, url);
      };
      options.main_frame_guard = may_load_in_main_frame;
      try {
        window = &application_.create_window(notch_window_config(), options);
      } catch (const std::exception& error) {
        log_line(std::string("notch: web view not made: ") + error.what());
        return;
      }
      window->web_view().load_app_path(notch_window_config().url);
    }
    panel_ = std::make_unique<shell::NotchPanelWindow>(
        *window, shell::NotchPanelEvents{[this](bool key) {
                                           if (key) {
                                             notch_.on_became_key();
                                           } else {
                                             notch_.on_resigned_key(now_ms());
                                           }
                                         },
                                         [this](const NotchScroll& sample) {
                                           application_.emit_json_to(kNotchWindowLabel,
                                                                     "notch://scroll",
                                                                     write_notch_scroll(sample));
                                         }});
    drop_target_ =
        std::make_unique<shell::DropTarget>(panel_->drop_view(), drop_handlers(DropSource::Notch));
    notch_.attach(*panel_);
  }
  notch_.show_notch_panel(request);
}

void DesktopSurfaces::make_tile_drop_target(shell::QuickNoteTile& tile) {
  tile_drop_target_ =
      std::make_unique<shell::DropTarget>(tile.drop_view(), drop_handlers(DropSource::Tile));
}

// Each read keeps its own id and folder: a drop on one surface may be read while another
// surface's read still waits for its source (up to half a minute for a file it writes itself).
shell::DropTargetHandlers DesktopSurfaces::drop_handlers(DropSource source) {
  return {
      [this] { return flags_.drops_enabled.load(); },
      [this, source](bool highlight) { feedback_.drop_view_hover(source, highlight); },
      [this, source] { return begin_drop(source); },
      [this](const std::string& read, std::string_view name) { return promise_path(read, name); },
      [this](const std::string& read, DragOffer offer) { return read_drop(read, offer); }};
}

void DesktopSurfaces::show_or_create_notch_panel(const NotchShowRequest& request) {
  if (panel_) {
    notch_.show_notch_panel(request);
  } else {
    create_notch_window(request);
  }
}

void DesktopSurfaces::show_drop_over_panel() {
  if (panel_) {
    panel_->set_drop_view_visible(true);
  }
  emit_drop("over", false);
}

void DesktopSurfaces::set_tile_label(std::string_view text) {
  if (shell::QuickNoteTile* tile = hot_corner_host_->tile()) {
    tile->set_label(text);
  }
}

void DesktopSurfaces::set_tile_highlight(bool on) {
  if (shell::QuickNoteTile* tile = hot_corner_host_->tile()) {
    tile->set_highlight(on);
  }
}

void DesktopSurfaces::set_menu_disabled(bool on) {
  menu_bar_.set_look(on ? MenuBarMarkLook::Dimmed : MenuBarMarkLook::Normal);
}

void DesktopSurfaces::set_menu_symbol(std::string_view symbol, std::string_view) {
  menu_bar_.set_look(symbol == "checkmark" ? MenuBarMarkLook::Check : MenuBarMarkLook::Cross);
}

std::optional<std::string> DesktopSurfaces::begin_drop(DropSource source) {
  if (!flags_.drops_enabled) {
    return std::nullopt;
  }
  flags_.last_drop_source = source;
  feedback_.begin_drop_feedback(source);
  return next_drop_id();
}

fs::path DesktopSurfaces::read_folder(const std::string& read) const {
  return drops_folder_.empty() ? fs::path() : drops_folder_ / read;
}

std::optional<std::string> DesktopSurfaces::promise_path(const std::string& read,
                                                         std::string_view offered_name) {
  // The name comes from another program: only its last component is used, inside the folder.
  std::optional<std::string> name = bare_file_name(offered_name);
  fs::path folder = read_folder(read);
  std::error_code error;
  if (!name || folder.empty() || (fs::create_directories(folder, error), error)) {
    return std::nullopt;
  }
  return (folder / *name).string();
}

bool DesktopSurfaces::read_drop(const std::string& id, const DragOffer& offer) {
  if (drops_folder_.empty()) {
    feedback_.show_drop_status(kNothingText);
    return false;
  }
  const fs::path folder = read_folder(id);
  // A promise is in the offer only when the folder was made for it.
  DropPlan plan = decide_drop(offer, true);
  if (plan.kind == DropPlanKind::Image) {
    if (auto image = write_dropped_image(plan, folder)) {
      emit_capture_drop({id, {*image}, std::nullopt, std::nullopt, std::nullopt}, folder);
      return true;
    }
    plan = text_and_link_plan(offer);
  }
  switch (plan.kind) {
    case DropPlanKind::Files:
      emit_capture_drop({id, plan.files, std::nullopt, std::nullopt, std::nullopt}, folder);
      return true;
    case DropPlanKind::TextAndLink:
      emit_capture_drop({id, {}, plan.text, plan.url, plan.title}, folder);
      return true;
    case DropPlanKind::Promise:
      if (!plan.files.empty()) {
        emit_capture_drop({id, plan.files, std::nullopt, std::nullopt, std::nullopt}, folder);
        return true;
      }
      feedback_.show_drop_status(kNothingText);
      {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
      }
      return false;
    case DropPlanKind::Image:
    case DropPlanKind::Nothing:
      break;
  }
  feedback_.show_drop_status(kNothingText);
  return false;
}

std::optional<DropFile> DesktopSurfaces::write_dropped_image(const DropPlan& plan,
                                                             const fs::path& folder) {
  std::optional<CommandBytes> png =
      plan.image_is_tiff ? shell::image_to_png(plan.image) : plan.image;
  std::error_code error;
  if (!png || (fs::create_directories(folder, error), error)) {
    return std::nullopt;
  }
  fs::path path = folder / std::string(kDroppedImageName);
  if (!write_atomically(path, *png)) {
    return std::nullopt;
  }
  return drop_file_of(path);
}

void DesktopSurfaces::emit_capture_drop(const CaptureDrop& drop, const fs::path& folder) {
  drops_.open(drop, folder);
  application_.emit_json_to_all(kCaptureDropEvent, write_capture_drop(drop));
}

void DesktopSurfaces::offer_page_drop(const std::vector<std::string>& paths) {
  std::vector<DropFile> files;
  for (const std::string& path : paths) {
    if (std::optional<DropFile> file = drop_file_of(path)) {
      files.push_back(*file);
    }
  }
  page_drops_.offer(next_drop_id(), std::move(files));
}

void DesktopSurfaces::emit_motion(const std::string& json) {
  application_.emit_json_to(kNotchWindowLabel, "notch://motion", json);
}

void DesktopSurfaces::emit_drop(std::string_view state, bool highlight) {
  application_.emit_json_to(kNotchWindowLabel, "notch://drop", write_notch_drop(state, highlight));
}

bool DesktopSurfaces::reduce_motion() {
  return shell::animations_reduced();
}

void DesktopSurfaces::post(std::function<void()> work) {
  scheduler_.after(std::chrono::milliseconds(0), std::move(work));
}

void DesktopSurfaces::post_drop_status(std::string text) {
  post([this, text = std::move(text)] { feedback_.show_drop_status(text); });
}

void DesktopSurfaces::show_main_window() {
  pagewell::show_main_window(application_);
}

void DesktopSurfaces::send_link_to_main(const std::string& url) {
  application_.emit_to("main", kLinkEvent, url);
}

DesktopSurfaces& install_desktop_surfaces(shell::Application& application,
                                          const fs::path& drops_folder) {
  auto surfaces = std::make_shared<DesktopSurfaces>(application, drops_folder);
  current_surfaces = surfaces.get();
  application.keep_until_exit(surfaces);
  surfaces->start_hot_corner();
  return *surfaces;
}

DesktopSurfaces* desktop_surfaces() {
  return current_surfaces;
}

}  // namespace pagewell
