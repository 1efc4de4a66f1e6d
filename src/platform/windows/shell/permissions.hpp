#pragma once

#include <vector>

#include "core/shell/permission_rules.hpp"
#include "platform/windows/shell/webview2.hpp"

namespace orbilo::shell {

// Answers every permission request of the web view by the permission list: what it grants
// is allowed without a prompt, everything else is denied. The list must outlive the view.
bool install_permissions(webview2::ICoreWebView2* webview, const std::vector<permission_grant>& permissions);

}  // namespace orbilo::shell
