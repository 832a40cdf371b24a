/*
 * Uses GApplication's registration on the session bus to decide whether this process is the first
 * copy, and carries links or a reopen from a later copy to it. The constructor registers,
 * is_secondary tells the caller which role it got, and a secondary calls forward. In the first
 * copy the GApplication signals land in Impl, which passes them to the handlers set by on_reopen
 * and on_open; until those are set, launches are dropped.
 */
#include "shell/single_instance.h"

#include <gio/gio.h>

#include "shell/glib_ptr.h"

namespace pagewell::shell {

struct SingleInstance::Impl {
  GObjectPtr<GApplication> application;
  std::function<void()> reopen;
  std::function<void(std::vector<std::string>)> open;

  static void on_activate(GApplication*, Impl* self) {
    if (self->reopen) {
      self->reopen();
    }
  }

  static void on_open(GApplication*, GFile** files, gint count, gchar*, Impl* self) {
    std::vector<std::string> links;
    for (gint i = 0; i < count; ++i) {
      // Links travel as GFile objects, so the text is read back out of each one as a URI.
      g_autofree char* uri = g_file_get_uri(files[i]);
      links.emplace_back(uri);
    }
    if (self->open) {
      self->open(std::move(links));
    }
  }
};

SingleInstance::SingleInstance(const std::string& application_id)
    : impl_(std::make_unique<Impl>()) {
  // GApplication accepts open requests only with this flag.
  impl_->application = adopt(g_application_new(application_id.c_str(), G_APPLICATION_HANDLES_OPEN));
  g_signal_connect(impl_->application.get(), "activate", G_CALLBACK(Impl::on_activate),
                   impl_.get());
  g_signal_connect(impl_->application.get(), "open", G_CALLBACK(Impl::on_open), impl_.get());
  // Without a session bus registration fails and the program simply runs unshared.
  g_application_register(impl_->application.get(), nullptr, nullptr);
  if (!g_application_get_is_remote(impl_->application.get())) {
    // The running copy stays registered for as long as it lives.
    g_application_hold(impl_->application.get());
  }
}

SingleInstance::~SingleInstance() {
  // The handlers carry a raw pointer to Impl, so they have to go before it is freed.
  g_signal_handlers_disconnect_by_data(impl_->application.get(), impl_.get());
}

bool SingleInstance::is_secondary() const {
  // The remote flag has meaning only after registration, so that is asked first. A copy that could
  // not register counts as primary.
  return g_application_get_is_registered(impl_->application.get()) &&
         g_application_get_is_remote(impl_->application.get());
}

void SingleInstance::forward(const std::vector<std::string>& links) {
  GApplication* application = impl_->application.get();
  if (links.empty()) {
    g_application_activate(application);
  } else {
    std::vector<GFile*> files;
    for (const std::string& link : links) {
      files.push_back(g_file_new_for_uri(link.c_str()));
    }
    g_application_open(application, files.data(), static_cast<gint>(files.size()), "");
    for (GFile* file : files) {
      // The references made above are released here; g_application_open does not take them over.
      g_object_unref(file);
    }
  }
  // The calls above are queued on the bus connection; send them before the process ends.
  if (GDBusConnection* bus = g_application_get_dbus_connection(application)) {
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  }
}

void SingleInstance::on_reopen(std::function<void()> handler) {
  impl_->reopen = std::move(handler);
}

void SingleInstance::on_open(std::function<void(std::vector<std::string>)> handler) {
  impl_->open = std::move(handler);
}

}  // namespace pagewell::shell
