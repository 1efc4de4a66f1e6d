#include "platform/windows/shell/permissions.hpp"

#include <string>

#include "platform/windows/shell/com_handler.hpp"
#include "platform/windows/shell/wide_text.hpp"

namespace orbilo::shell {

using namespace webview2;

// WebView2 has no list of origins to grant ahead, as WebKitGTK has; the page's request
// (Notification.requestPermission) arrives here with the origin that asked, a frame's own
// origin for a frame, and is decided before WebView2 would prompt.
bool install_permissions(ICoreWebView2* webview, const std::vector<permission_grant>& permissions) {
  auto* handler = make_handler<ICoreWebView2PermissionRequestedEventHandler>(
      iid_permission_requested, [&permissions](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
        COREWEBVIEW2_PERMISSION_KIND kind = COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION;
        LPWSTR uri = nullptr;
        const bool read = SUCCEEDED(args->get_PermissionKind(&kind)) && SUCCEEDED(args->get_Uri(&uri));
        const std::string address = read ? take_string(uri) : std::string{};
        const auto asked = kind == COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS ? permission_kind::notifications
                                                                               : permission_kind::other;
        const bool granted = read && grants(permissions, asked, address);
        args->put_State(granted ? COREWEBVIEW2_PERMISSION_STATE_ALLOW : COREWEBVIEW2_PERMISSION_STATE_DENY);
        return S_OK;
      });
  EventRegistrationToken token{};
  const bool ok = SUCCEEDED(webview->add_PermissionRequested(handler, &token));
  handler->Release();
  return ok;
}

}  // namespace orbilo::shell
