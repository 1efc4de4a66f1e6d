#include "platform/linux/shell/permissions.hpp"

#include <string>

namespace orbilo::shell {
namespace {

struct permission_state {
  const std::vector<permission_grant>* list;
  GtkWindow* window;
};

// WebKit asks for no permission of an origin it was told ahead, so the app's page reads
// "granted" at once and never raises a request (WebKitWebContext::initialize-notification-permissions
// is emitted before each new web process starts).
void on_initialize_notifications(WebKitWebContext* context, gpointer data) {
  const auto* state = static_cast<const permission_state*>(data);
  GList* allowed = nullptr;
  for (const auto& origin : granted_origins(*state->list, permission_kind::notifications)) {
    allowed = g_list_prepend(allowed, webkit_security_origin_new_for_uri((origin + "/").c_str()));
  }
  webkit_web_context_initialize_notification_permissions(context, allowed, nullptr);
  g_list_free_full(allowed, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
}

// The request does not say which frame asked; the page the window shows stands for it, and
// the content policy lets the app's page open no frames.
gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer data) {
  const auto* state = static_cast<const permission_state*>(data);
  const auto kind =
      WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request) ? permission_kind::notifications : permission_kind::other;
  const char* uri = webkit_web_view_get_uri(view);
  if (uri && grants(*state->list, kind, uri))
    webkit_permission_request_allow(request);
  else
    webkit_permission_request_deny(request);
  return TRUE;
}

void on_notification_clicked(WebKitNotification*, gpointer window) {
  gtk_window_present(GTK_WINDOW(window));
}

// WebKit's own handler shows the notification; the host only adds the way back to the window.
gboolean on_show_notification(WebKitWebView*, WebKitNotification* notification, gpointer data) {
  const auto* state = static_cast<const permission_state*>(data);
  g_signal_connect_object(notification, "clicked", G_CALLBACK(on_notification_clicked), state->window,
                          static_cast<GConnectFlags>(0));
  return FALSE;
}

}  // namespace

void install_permissions(WebKitWebContext* context, WebKitWebView* view, GtkWindow* window,
                         const std::vector<permission_grant>& permissions) {
  auto* state = new permission_state{&permissions, window};
  g_object_set_data_full(G_OBJECT(view), "orbilo-permissions", state,
                         [](gpointer data) { delete static_cast<permission_state*>(data); });
  g_signal_connect(context, "initialize-notification-permissions", G_CALLBACK(on_initialize_notifications), state);
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), state);
  g_signal_connect(view, "show-notification", G_CALLBACK(on_show_notification), state);
}

}  // namespace orbilo::shell
