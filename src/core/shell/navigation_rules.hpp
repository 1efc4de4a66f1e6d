#pragma once
// Where the main window may go, and what leaves for the system's browser.

#include <functional>
#include <string>
#include <string_view>

namespace orbilo::shell {

// What the window itself may show: the app origin and https pages (a provider's page, a
// download). A top-level blob: or about: page would have the app origin's storage without
// its bridge or its policy; data:, file:, http: and everything else are refused too.
bool may_show_in_window(std::string_view url, std::string_view app_origin);

// What a load may start with where the frame it is for is not known (WebKitGTK asks the
// same question for the window and its frames): also the documents of frames (about:,
// data:, blob:, which the content policy limits further). The window's own page is held
// to may_show_in_window once its answer comes.
bool may_navigate(std::string_view url, std::string_view app_origin);

// A new window is never a new web view: http and https addresses open in the system's
// browser, every other scheme is refused.
bool opens_in_system_browser(std::string_view url);

// A file name for a download that cannot leave the download folder: the last segment of
// the suggestion, with control characters removed, short enough for any file system with
// room for a " (n)"; "download" when nothing usable is left.
std::string safe_download_name(std::string_view suggested);

// `name`, or "name (1).ext", "name (2).ext"… for the first that `taken` reports free.
std::string unused_name(const std::string& name, const std::function<bool(const std::string&)>& taken);

}  // namespace orbilo::shell
