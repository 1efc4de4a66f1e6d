#pragma once

#include "platform/windows/shell/webview2.hpp"

namespace orbilo::shell {

// Keeps the window and its frames on the app origin or https pages, sends new windows to
// the system's browser and saves downloads to the user's Downloads folder without
// overwriting a file.
bool install_navigation(webview2::ICoreWebView2* webview);

}  // namespace orbilo::shell
