#include "platform/linux/shell/bridge.hpp"

#include <sys/random.h>

#include <string>

#include "core/app/origin.hpp"
#include "core/bridge/commands.hpp"
#include "core/bridge/origin_check.hpp"
#include "core/bridge/page_call.hpp"
#include "core/bridge/reply.hpp"
#include "core/bridge/wipe.hpp"
#include "platform/linux/shell/page_scripts.hpp"

namespace orbilo::shell {
namespace {

constexpr const char* handler_name = "orbilo";
constexpr const char* bridge_world = "orbilo";

struct bridge_state {
  WebKitWebView* view;
  const command_handler* commands;
  std::string run_key;
};

std::string make_run_key() {
  unsigned char bytes[32];
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return {};
  static constexpr char hex[] = "0123456789abcdef";
  std::string key;
  for (unsigned char b : bytes) key += {hex[b >> 4], hex[b & 15]};
  return key;
}

using bridge::json_text;

void answer(WebKitScriptMessageReply* reply, JSCValue* message, bool ok, std::string value_json) {
  std::string envelope = bridge::reply_envelope(ok, value_json);
  bridge::wipe(value_json);
  g_autoptr(JSCValue) value = jsc_value_new_from_json(jsc_value_get_context(message), envelope.c_str());
  bridge::wipe(envelope);
  webkit_script_message_reply_return_value(reply, value);
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
  const auto* state = static_cast<bridge_state*>(data);
  // The page the window shows now, not the one that set the call off: a call still on its
  // way when the window has left the app origin is refused.
  const char* uri = webkit_web_view_get_uri(state->view);
  if (!uri || !bridge::is_on_origin(uri, app::app_origin) || !jsc_value_is_string(message)) {
    answer(reply, message, false, json_text("the call does not come from the app origin"));
    return TRUE;
  }

  char* text = jsc_value_to_string(message);
  auto parsed = bridge::parse_page_call(text, state->run_key);
  explicit_bzero(text, std::char_traits<char>::length(text));
  g_free(text);

  if (const auto* refused = std::get_if<bridge::refusal>(&parsed)) {
    answer(reply, message, false, json_text(bridge::to_string(*refused)));
    return TRUE;
  }
  auto& call = std::get<bridge::page_call>(parsed);
  auto result = (*state->commands)(call.command, call.args_json);
  bridge::wipe(call.args_json);
  if (!result) {
    answer(reply, message, false, json_text(bridge::unknown_command_message(call.command)));
    return TRUE;
  }
  answer(reply, message, result->ok, std::move(result->json));
  return TRUE;
}

}  // namespace

bool install_bridge(WebKitUserContentManager* content, WebKitWebView* view, const command_handler& commands) {
  auto* state = new bridge_state{view, &commands, make_run_key()};
  if (state->run_key.empty()) {
    delete state;
    return false;
  }
  // The scripts are added to the app origin's top frame only; the host's URI check on
  // every message stays, for a page the window was navigated to meanwhile.
  const std::string pattern = std::string(app::app_origin) + "/*";
  const char* allow[] = {pattern.c_str(), nullptr};

  const std::string main_source(main_world_script);
  WebKitUserScript* main = webkit_user_script_new(main_source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  std::string isolated_source = bridge::with_run_key(isolated_world_script, state->run_key);
  WebKitUserScript* isolated =
      webkit_user_script_new_for_world(isolated_source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, bridge_world, allow, nullptr);
  bridge::wipe(isolated_source);
  webkit_user_content_manager_add_script(content, isolated);
  webkit_user_content_manager_add_script(content, main);
  webkit_user_script_unref(isolated);
  webkit_user_script_unref(main);

  g_signal_connect_data(content, "script-message-with-reply-received::orbilo", G_CALLBACK(on_message), state,
                        [](gpointer p, GClosure*) { delete static_cast<bridge_state*>(p); }, GConnectFlags{});
  return webkit_user_content_manager_register_script_message_handler_with_reply(content, handler_name, bridge_world);
}

}  // namespace orbilo::shell
