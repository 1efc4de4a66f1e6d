#include "platform/windows/shell/message_path.hpp"

#include "core/bridge/commands.hpp"
#include "core/bridge/origin_check.hpp"
#include "core/bridge/page_call.hpp"
#include "core/bridge/reply.hpp"
#include "core/bridge/wipe.hpp"

namespace orbilo::shell {

message_path::message_path(web_view_port& view, std::string_view app_origin, std::string run_key,
                           const command_handler& commands)
    : view_(view), app_origin_(app_origin), run_key_(std::move(run_key)), commands_(commands) {}

void message_path::page_shown(std::string_view uri) {
  on_app_origin_ = bridge::is_on_origin(uri, app_origin_);
}

bool message_path::from_app_page(const web_message& message) const {
  // Frames never get the bridge, whatever their origin. The sending document and the one
  // the window shows now must both be on the app origin, compared whole.
  return on_app_origin_ && message.from_top_level && bridge::is_on_origin(message.source, app_origin_) &&
         bridge::is_on_origin(view_.top_level_uri(), app_origin_);
}

void message_path::receive(web_message message) {
  struct wipe_on_exit {
    std::optional<std::string>& text;
    ~wipe_on_exit() {
      if (text) bridge::wipe(*text);
    }
  } guard{message.text};
  if (!message.text || !from_app_page(message)) return;

  auto parsed = bridge::parse_page_call(*message.text, run_key_);
  auto* call = std::get_if<bridge::page_call>(&parsed);
  if (!call) return;

  auto result = commands_(call->command, call->args_json);
  bridge::wipe(call->args_json);
  shell::command_reply reply =
      result ? std::move(*result) : shell::command_reply{false, bridge::json_text(bridge::unknown_command_message(call->command))};
  std::string answer = bridge::reply_envelope(reply.ok, reply.json, call->id_json);
  bridge::wipe(reply.json);
  view_.post_json(answer);
  bridge::wipe(answer);
}

}  // namespace orbilo::shell
