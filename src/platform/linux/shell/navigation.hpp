#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace orbilo::shell {

// Keeps the window on the app origin or https pages, sends new windows to the system's
// browser and saves downloads to the user's download folder. `entry` is the app's first
// page, where the window returns when it cannot go back.
void install_navigation(WebKitWebContext* context, WebKitWebView* view, const std::string& entry);

}  // namespace orbilo::shell
