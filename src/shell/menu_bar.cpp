#include "shell/menu_bar.h"

#include <gtk/gtk.h>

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

// "Shift+Ctrl+W" as GTK spells it ("<Shift><Control>w").
std::string gtk_accelerator(std::string text) {
  std::string gtk_form;
  for (auto [from, to] : {std::pair{"Shift+", "<Shift>"}, std::pair{"Ctrl+", "<Control>"},
                          std::pair{"Alt+", "<Alt>"}}) {
    if (auto at = text.find(from); at != std::string::npos) {
      gtk_form += to;
      text.erase(at, std::string(from).size());
    }
  }
  if (text.size() > 1 && text[0] != 'F') {
    // Key names such as "Comma" or "Backslash" are lower case in GTK's key table.
    text[0] = static_cast<char>(g_ascii_tolower(text[0]));
  }
  return gtk_form + text;
}

GtkWidget* build_menu(const std::vector<MenuEntry>& entries, const MenuHandlers& handlers);

GtkWidget* build_item(const MenuEntry& entry, const MenuHandlers& handlers) {
  if (entry.is_separator()) {
    return gtk_separator_menu_item_new();
  }
  GtkWidget* item = entry.checkable ? gtk_check_menu_item_new() : gtk_menu_item_new();
  if (entry.checkable) {
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), entry.checked);
  }
  GtkWidget* label = gtk_accel_label_new(entry.title.c_str());
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  if (!entry.accelerator_label.empty()) {
    guint key = 0;
    GdkModifierType modifiers{};
    // Display only: no accel group is attached, so the keys reach the page.
    gtk_accelerator_parse(gtk_accelerator(entry.accelerator_label).c_str(), &key, &modifiers);
    gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), key, modifiers);
  }
  gtk_container_add(GTK_CONTAINER(item), label);
  gtk_widget_set_sensitive(item, entry.enabled);
  if (entry.submenu) {
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), build_menu(entry.children, handlers));
    return item;
  }
  g_signal_connect_data(
      item, "activate", G_CALLBACK(on_activate), new Choice{entry, handlers},
      [](gpointer data, GClosure*) { delete static_cast<Choice*>(data); }, G_CONNECT_DEFAULT);
  return item;
}

GtkWidget* build_menu(const std::vector<MenuEntry>& entries, const MenuHandlers& handlers) {
  GtkWidget* menu = gtk_menu_new();
  for (const MenuEntry& entry : entries) {
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), build_item(entry, handlers));
  }
  return menu;
}

}  // namespace

GtkWidget* build_menu_bar(const std::vector<Submenu>& menus, const MenuHandlers& handlers) {
  GtkWidget* bar = gtk_menu_bar_new();
  for (const Submenu& submenu : menus) {
    GtkWidget* top = gtk_menu_item_new_with_label(submenu.title.c_str());
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), build_menu(submenu.entries, handlers));
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
  }
  return bar;
}

}  // namespace pagewell::shell
