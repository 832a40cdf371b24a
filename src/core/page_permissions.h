#pragma once

#include <string_view>

namespace pagewell {

/// What a page asks the host to allow.
enum class PagePermission { Microphone, Camera, Notifications, ClipboardRead, Other };

/// Whether a page showing `page_url` gets `permission`: only the app's own pages, and only the
/// microphone (voice memos) and reading the clipboard (paste to inbox from its shortcut, outside a
/// paste event) where `reads_clipboard` says the window may (the main window alone); a camera,
/// also with a microphone, and web notifications are never given.
bool grants_page_permission(std::string_view page_url, PagePermission permission,
                            bool reads_clipboard);

}  // namespace pagewell
