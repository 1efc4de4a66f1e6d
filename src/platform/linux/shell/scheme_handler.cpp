#include "platform/linux/shell/scheme_handler.hpp"

#include <libsoup/soup.h>

#include <memory>
#include <string>

#include "core/app/origin.hpp"
#include "core/assets/serve.hpp"

namespace orbilo::shell {
namespace {

struct serve_job {
  std::string url;
  const app::app_context* app;
};

void serve_on_worker(GTask* task, gpointer, gpointer data, GCancellable*) {
  const auto* job = static_cast<serve_job*>(data);
  auto* answer = new assets::response(
      assets::serve(*job->app->assets, job->url, {.app_origin = app::app_origin, .policy = job->app->content_policy}));
  g_task_return_pointer(task, answer, [](gpointer p) { delete static_cast<assets::response*>(p); });
}

void finish_on_main(GObject* source, GAsyncResult* result, gpointer) {
  auto* request = WEBKIT_URI_SCHEME_REQUEST(source);
  std::unique_ptr<assets::response> answer(
      static_cast<assets::response*>(g_task_propagate_pointer(G_TASK(result), nullptr)));

  auto* body = new std::vector<std::uint8_t>(std::move(answer->body));
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                             [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(answer->status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, answer->content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", answer->content_type.c_str());
  for (const auto& [name, value] : answer->headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  // Every host under the scheme reaches this handler; only the app origin is ours.
  g_autoptr(GUri) parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
  if (!parsed || g_strcmp0(g_uri_get_host(parsed), app::app_host.data()) != 0 || g_uri_get_port(parsed) != -1) {
    g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Not the app origin");
    webkit_uri_scheme_request_finish_error(request, error);
    return;
  }
  GTask* task = g_task_new(request, nullptr, finish_on_main, nullptr);
  g_task_set_task_data(task, new serve_job{uri, static_cast<const app::app_context*>(data)},
                       [](gpointer p) { delete static_cast<serve_job*>(p); });
  g_task_run_in_thread(task, serve_on_worker);
  g_object_unref(task);
}

}  // namespace

void install_app_scheme(WebKitWebContext* context, const app::app_context& app) {
  const std::string scheme(app::linux_app_scheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_request, const_cast<app::app_context*>(&app), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace orbilo::shell
