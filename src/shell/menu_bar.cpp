#include "shell/menu_bar.h"

#include <gtk/gtk.h>

#include "core/page_menu.h"

namespace pagewell::shell {
namespace {

struct Choice {
  MenuEntry entry;
  MenuHandlers handlers;
};

void on_activate(GtkMenuItem*, gpointer data) {
  auto* choice = static_cast<Choice*>(data);
  if (!choice->entry.id.empty()) {
    if (choice->handlers.on_item) {
      choice->handlers.on_item(choice->entry.id);
    }
  } else if (choice->handlers.on_action) {
    choice->handlers.on_action(choice->entry.action);
  }
}

GtkWidget* build_menu(const std::vector<MenuEntry>& entries, const MenuHandlers& handlers,
                      GtkAccelGroup* keys);

GtkWidget* build_item(const MenuEntry& entry, const MenuHandlers& handlers, GtkAccelGroup* keys) {
  if (entry.is_separator()) {
    return gtk_separator_menu_item_new();
  }
  GtkWidget* item = entry.checkable ? gtk_check_menu_item_new() : gtk_menu_item_new();
  if (entry.checkable) {
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), entry.checked);
  }
  GtkWidget* label = gtk_accel_label_new(entry.title.c_str());
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  guint key = 0;
  GdkModifierType modifiers{};
  gtk_accelerator_parse(toolkit_accelerator(entry.accelerator_label).c_str(), &key, &modifiers);
  if (key != 0) {
    gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), key, modifiers);
  }
  gtk_container_add(GTK_CONTAINER(item), label);
  gtk_widget_set_sensitive(item, entry.enabled);
  if (entry.submenu) {
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), build_menu(entry.children, handlers, keys));
    return item;
  }
  if (key != 0) {
    // Reached only by keys the page leaves unhandled: the window lets the page see them first.
    gtk_widget_add_accelerator(item, "activate", keys, key, modifiers, GtkAccelFlags(0));
  }
  g_signal_connect_data(
      item, "activate", G_CALLBACK(on_activate), new Choice{entry, handlers},
      [](gpointer data, GClosure*) { delete static_cast<Choice*>(data); }, G_CONNECT_DEFAULT);
  return item;
}

GtkWidget* build_menu(const std::vector<MenuEntry>& entries, const MenuHandlers& handlers,
                      GtkAccelGroup* keys) {
  GtkWidget* menu = gtk_menu_new();
  gtk_menu_set_accel_group(GTK_MENU(menu), keys);
  for (const MenuEntry& entry : entries) {
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), build_item(entry, handlers, keys));
  }
  return menu;
}

}  // namespace

GtkWidget* build_menu_bar(const std::vector<Submenu>& menus, const MenuHandlers& handlers) {
  GtkWidget* bar = gtk_menu_bar_new();
  GtkAccelGroup* keys = gtk_accel_group_new();
  g_object_set_data_full(G_OBJECT(bar), kMenuBarKeys, keys, g_object_unref);
  for (const Submenu& submenu : menus) {
    GtkWidget* top = gtk_menu_item_new_with_label(submenu.title.c_str());
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), build_menu(submenu.entries, handlers, keys));
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
  }
  return bar;
}

}  // namespace pagewell::shell
