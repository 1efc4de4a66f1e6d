#pragma once

#include <webkit2/webkit2.h>

#include "core/shell/window_shell.hpp"

namespace orbilo::shell {

// Brings isDesktopHost and hostBridge into the top frame of the app origin and relays its
// calls to `commands`. Returns false when no run key can be made.
bool install_bridge(WebKitUserContentManager* content, WebKitWebView* view, const command_handler& commands);

}  // namespace orbilo::shell
