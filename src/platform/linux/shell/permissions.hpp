#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <vector>

#include "core/shell/permission_rules.hpp"

namespace orbilo::shell {

// Grants the page what the permission list names and refuses every other request; a click
// on one of the app's desktop notifications brings its window to the front. The list must
// outlive the view.
void install_permissions(WebKitWebContext* context, WebKitWebView* view, GtkWindow* window,
                         const std::vector<permission_grant>& permissions);

}  // namespace orbilo::shell
