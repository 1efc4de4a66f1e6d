// The Linux window shell: one GTK window holding a WebKitGTK web view.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "core/app/origin.hpp"
#include "core/assets/serve.hpp"
#include "core/shell/compositing_rules.hpp"
#include "core/shell/window_shell.hpp"
#include "platform/linux/shell/automation.hpp"
#include "platform/linux/shell/bridge.hpp"
#include "platform/linux/shell/navigation.hpp"
#include "platform/linux/shell/permissions.hpp"
#include "platform/linux/shell/profile_lock.hpp"
#include "platform/linux/shell/scheme_handler.hpp"
#include "platform/linux/shell/trusted_cert.hpp"

namespace orbilo::shell {
namespace {

// A fixed per-user folder, so local storage (the client's preferences) survives restarts.
WebKitWebContext* create_context(const app::app_context& app, bool& temporary, std::string& error_out) {
  g_autofree char* data_dir = g_build_filename(g_get_user_data_dir(), app.id.identifier.c_str(), "webview", nullptr);
  g_autofree char* cache_dir = g_build_filename(g_get_user_cache_dir(), app.id.identifier.c_str(), "webview", nullptr);
  // A start while another runs gets a profile that lives as long as it does, and leaves
  // the shared one intact.
  temporary = !claim_profile(data_dir);
  g_autoptr(WebKitWebsiteDataManager) data =
      temporary ? webkit_website_data_manager_new_ephemeral()
                : webkit_website_data_manager_new("base-data-directory", data_dir, "base-cache-directory", cache_dir,
                                                  nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  install_app_scheme(context, app);

  if (!trusted_cert_pem.empty()) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GTlsCertificate) cert =
        g_tls_certificate_new_from_pem(trusted_cert_pem.data(), static_cast<gssize>(trusted_cert_pem.size()), &error);
    if (!cert) {
      error_out = std::string("the built-in trusted certificate cannot be read: ") + error->message;
      g_object_unref(context);
      return nullptr;
    }
    webkit_web_context_allow_tls_certificate_for_host(context, cert, "localhost");
  }
  return context;
}

bool has_render_node() {
  g_autoptr(GDir) dri = g_dir_open("/dev/dri", 0, nullptr);
  if (!dri) return false;
  while (const char* name = g_dir_read_name(dri)) {
    if (g_str_has_prefix(name, "renderD")) return true;
  }
  return false;
}

bool gl_in_software() {
  const char* always_software = g_getenv("LIBGL_ALWAYS_SOFTWARE");
  return gl_renders_in_software(always_software ? std::optional<std::string_view>(always_software) : std::nullopt,
                                has_render_node());
}

// Without a GPU, GL runs on Mesa's CPU emulation of one, and the page costs less drawn without
// it: Skia painting on the CPU instead of into GL tiles (those were the biggest share of the web
// process's memory), and the page painted straight into the window instead of its layers
// composited through GL (Mesa compiled the compositor's shaders before the first frame, a third
// of a second with a cold shader cache). GTK would load its own GL at start too, which this
// window never uses, and WebKit's renderer that hands frames over in GPU buffers sets up a GPU
// device and its buffer formats in the window's process for frames never composited (~5 MiB).
// Set before GTK and the web process start, which inherits them; a value the user set stays.
void draw_without_gl() {
  g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
  g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", FALSE);
  g_setenv("GDK_GL", "disable", FALSE);
  g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
}

// The product icon comes from the embedded table like everything else of the client.
void set_icon(GtkWindow* window, const app::app_context& app) {
  const auto icon = assets::serve(*app.assets, "/pwa/orbilo-512.png", {.app_origin = app::app_origin, .policy = ""});
  if (icon.content_type != "image/png") return;
  g_autoptr(GdkPixbufLoader) loader = gdk_pixbuf_loader_new();
  if (gdk_pixbuf_loader_write(loader, icon.body.data(), icon.body.size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    gtk_window_set_icon(window, gdk_pixbuf_loader_get_pixbuf(loader));
  }
}

WebKitWebView* create_view(WebKitWebContext* context, WebKitUserContentManager* content,
                           const app::window_config& config) {
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
                                            "is-controlled-by-automation", automation_build(), nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // The minimum is the view's: the window then cannot be made smaller than its content.
  gtk_widget_set_size_request(GTK_WIDGET(view), config.min_inner_size.width, config.min_inner_size.height);
  return view;
}

// The page keeps work on disk that has not reached the server yet; in a profile that ends
// with this window it would be lost unseen, so the page is told and keeps nothing there.
void mark_temporary_profile(WebKitUserContentManager* content) {
  const std::string pattern = std::string(app::app_origin) + "/*";
  const char* allow[] = {pattern.c_str(), nullptr};
  WebKitUserScript* mark = webkit_user_script_new(
      "Object.defineProperty(window, \"hostProfile\", "
      "{value: \"temporary\", writable: false, enumerable: false, configurable: false});",
      WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, mark);
  webkit_user_script_unref(mark);
}

void close_window(WebKitWebView*, gpointer window) { gtk_widget_destroy(GTK_WIDGET(window)); }

// Ctrl with plus, minus or 0 changes the page zoom by a tenth or resets it.
gboolean on_zoom_key(GtkWidget*, GdkEventKey* event, gpointer view) {
  if (!(event->state & GDK_CONTROL_MASK)) return FALSE;
  auto* web_view = WEBKIT_WEB_VIEW(view);
  const double level = webkit_web_view_get_zoom_level(web_view);
  switch (event->keyval) {
    case GDK_KEY_plus: case GDK_KEY_equal: case GDK_KEY_KP_Add:
      webkit_web_view_set_zoom_level(web_view, level + 0.1);
      return TRUE;
    case GDK_KEY_minus: case GDK_KEY_KP_Subtract:
      webkit_web_view_set_zoom_level(web_view, level > 0.35 ? level - 0.1 : level);
      return TRUE;
    case GDK_KEY_0: case GDK_KEY_KP_0:
      webkit_web_view_set_zoom_level(web_view, 1.0);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

std::optional<std::string> run(const app::app_context& app, const command_handler& commands) {
  if (gl_in_software()) draw_without_gl();
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = g_getenv("DISPLAY");
    return std::string("cannot open display ") + (display && *display ? display : "(DISPLAY is not set)");
  }
  if (app.windows.empty()) return std::string("no window to open");
  const app::window_config& config = app.windows.front();

  std::string error;
  bool temporary = false;
  WebKitWebContext* context = create_context(app, temporary, error);
  if (!context) return error;
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  if (temporary) mark_temporary_profile(content);
  WebKitWebView* view = create_view(context, content, config);
  g_object_unref(content);  // the view holds it
  if (!install_bridge(content, view, commands)) return std::string("cannot set up the host bridge");
  const std::string address = std::string(app::app_origin) + "/" + config.url;
  install_navigation(context, view, address);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), config.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), config.inner_size.width, config.inner_size.height);
  gtk_window_set_resizable(GTK_WINDOW(window), config.resizable);
  set_icon(GTK_WINDOW(window), app);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_signal_connect(view, "close", G_CALLBACK(close_window), window);
  // WebKitGTK has no zoom keys of its own: they exist only when the window asks for them.
  if (config.keyboard_zoom) g_signal_connect(window, "key-press-event", G_CALLBACK(on_zoom_key), view);
  install_permissions(context, view, GTK_WINDOW(window), app.permissions);
  allow_automation(context, view);

  webkit_web_view_load_uri(view, address.c_str());
  gtk_widget_show_all(window);
  gtk_widget_grab_focus(GTK_WIDGET(view));

  gtk_main();
  g_object_unref(context);
  return std::nullopt;
}

}  // namespace orbilo::shell
