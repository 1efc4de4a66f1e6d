#pragma once

#include <webkit2/webkit2.h>

namespace orbilo::shell {

// Keeps the window on the app origin or https pages, sends new windows to the system's
// browser and saves downloads to the user's download folder.
void install_navigation(WebKitWebContext* context, WebKitWebView* view);

}  // namespace orbilo::shell
