#include "platform/linux/shell/navigation.hpp"

#include <glib/gstdio.h>
#include <libsoup/soup.h>

#include <string>

#include "core/app/origin.hpp"
#include "core/shell/navigation_rules.hpp"

namespace orbilo::shell {
namespace {

const char* request_uri(WebKitNavigationPolicyDecision* decision) {
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(decision);
  return webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
}

void open_in_system_browser(const char* uri) {
  if (!uri || !opens_in_system_browser(uri)) return;
  g_app_info_launch_default_for_uri(uri, nullptr, nullptr);
}

bool is_attachment(WebKitURIResponse* response) {
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  if (!headers) return false;
  g_autofree char* disposition = nullptr;
  return soup_message_headers_get_content_disposition(headers, &disposition, nullptr) &&
         g_ascii_strcasecmp(disposition, "attachment") == 0;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      const char* uri = request_uri(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      if (uri && may_navigate(uri, app::app_origin)) return FALSE;  // WebKit's own handling
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      // Never a second web view: only http and https leave, for the system's browser.
      open_in_system_browser(request_uri(WEBKIT_NAVIGATION_POLICY_DECISION(decision)));
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      WebKitURIResponse* response = webkit_response_policy_decision_get_response(response_decision);
      if (!webkit_response_policy_decision_is_mime_type_supported(response_decision) || is_attachment(response)) {
        webkit_policy_decision_download(decision);
        return TRUE;
      }
      // The navigation action cannot tell the window from a frame; its answer can. The
      // window never shows a page it could not have navigated to itself.
      const char* uri = webkit_uri_response_get_uri(response);
      if (webkit_response_policy_decision_is_main_frame_main_resource(response_decision) &&
          !(uri && may_show_in_window(uri, app::app_origin))) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

// An about: document gets no answer to decide on, and WebKit shows it at once: once the
// window has one, it goes back to the page it left, or to the app's entry page.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer entry) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  const char* uri = webkit_web_view_get_uri(view);
  if (uri && may_show_in_window(uri, app::app_origin)) return;
  if (webkit_web_view_can_go_back(view)) webkit_web_view_go_back(view);
  else webkit_web_view_load_uri(view, static_cast<const char*>(entry));
}

// WebKit asks here too when the page opens a window some other way.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer) {
  open_in_system_browser(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
  return nullptr;
}

std::string download_folder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (folder && *folder) return folder;
  g_autofree char* fallback = g_build_filename(g_get_home_dir(), "Downloads", nullptr);
  return fallback;
}

gboolean on_decide_destination(WebKitDownload* download, const char* suggested, gpointer) {
  const std::string folder = download_folder();
  g_mkdir_with_parents(folder.c_str(), 0700);
  const std::string name = unused_name(safe_download_name(suggested ? suggested : ""), [&](const std::string& n) {
    g_autofree char* path = g_build_filename(folder.c_str(), n.c_str(), nullptr);
    return g_file_test(path, G_FILE_TEST_EXISTS) != FALSE;
  });
  g_autofree char* path = g_build_filename(folder.c_str(), name.c_str(), nullptr);
  g_autofree char* uri = g_filename_to_uri(path, nullptr, nullptr);
  if (!uri) {
    webkit_download_cancel(download);
    return TRUE;
  }
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, uri);
  return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
}

}  // namespace

void install_navigation(WebKitWebContext* context, WebKitWebView* view, const std::string& entry) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect_data(view, "load-changed", G_CALLBACK(on_load_changed), g_strdup(entry.c_str()),
                        [](gpointer data, GClosure*) { g_free(data); }, GConnectFlags(0));
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace orbilo::shell
