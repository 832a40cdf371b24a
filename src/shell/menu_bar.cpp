#include "shell/menu_bar.h"

#include <gtk/gtk.h>

namespace pagewell::shell {
namespace {

struct ItemAction {
  MenuAction action;
  std::function<void(MenuAction)> handler;
};

void on_activate(GtkMenuItem*, gpointer data) {
  auto* item = static_cast<ItemAction*>(data);
  item->handler(item->action);
}

GtkWidget* build_item(const MenuEntry& entry, const std::function<void(MenuAction)>& on_action) {
  if (entry.is_separator()) {
    return gtk_separator_menu_item_new();
  }
  GtkWidget* item = gtk_menu_item_new();
  GtkWidget* label = gtk_accel_label_new(entry.title.c_str());
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  if (!entry.accelerator_label.empty()) {
    guint key = 0;
    GdkModifierType modifiers{};
    // "Ctrl+Q" as GTK spells it ("<Control>Q"), for display only: no accel group is attached.
    std::string gtk_form;
    std::string text = entry.accelerator_label;
    for (auto [from, to] : {std::pair{"Shift+", "<Shift>"}, std::pair{"Ctrl+", "<Control>"}}) {
      if (auto at = text.find(from); at != std::string::npos) {
        gtk_form += to;
        text.erase(at, std::string(from).size());
      }
    }
    gtk_form += text;
    gtk_accelerator_parse(gtk_form.c_str(), &key, &modifiers);
    gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), key, modifiers);
  }
  gtk_container_add(GTK_CONTAINER(item), label);
  gtk_widget_set_sensitive(item, entry.enabled);
  g_signal_connect_data(
      item, "activate", G_CALLBACK(on_activate), new ItemAction{entry.action, on_action},
      [](gpointer data, GClosure*) { delete static_cast<ItemAction*>(data); }, G_CONNECT_DEFAULT);
  return item;
}

}  // namespace

GtkWidget* build_menu_bar(const std::vector<Submenu>& menus,
                          std::function<void(MenuAction)> on_action) {
  GtkWidget* bar = gtk_menu_bar_new();
  for (const Submenu& submenu : menus) {
    GtkWidget* top = gtk_menu_item_new_with_label(submenu.title.c_str());
    GtkWidget* menu = gtk_menu_new();
    for (const MenuEntry& entry : submenu.entries) {
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), build_item(entry, on_action));
    }
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), menu);
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
  }
  return bar;
}

}  // namespace pagewell::shell
