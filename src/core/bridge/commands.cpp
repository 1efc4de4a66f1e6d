#include "core/bridge/commands.hpp"

#include <nlohmann/json.hpp>

#include "core/app/context.hpp"
#include "core/bridge/reply.hpp"
#include "core/bridge/wipe.hpp"

namespace orbilo::bridge {
namespace {

using json = nlohmann::json;

std::string type_name(const json& value) {
  switch (value.type()) {
    case json::value_t::boolean: return "boolean `" + value.dump() + "`";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
    case json::value_t::number_float: return "floating point `" + value.dump() + "`";
    case json::value_t::array: return "a sequence";
    case json::value_t::object: return "a map";
    default: return value.type_name();
  }
}

std::string argument_message(std::string_view reason) {
  return "invalid args `value` for command `" + std::string(app::credential_command_name) + "`: " + std::string(reason);
}

}  // namespace

std::variant<std::optional<std::string>, argument_error> decode_credential_value(std::string_view args_json) {
  auto args = json::parse(args_json, nullptr, false);
  struct wipe_on_exit {
    json& j;
    ~wipe_on_exit() { wipe(j); }
  } guard{args};
  if (args.is_discarded() || !args.is_object())
    return argument_error{argument_message("the arguments are not an object")};
  const auto value = args.find("value");
  if (value == args.end() || value->is_null()) return std::optional<std::string>{};
  if (value->is_string()) return std::optional<std::string>{value->get<std::string>()};
  return argument_error{argument_message("invalid type: " + type_name(*value) + ", expected a string or null")};
}

std::optional<shell::command_reply> command_table::dispatch(std::string_view command, std::string_view args_json) const {
  if (command != app::credential_command_name) return std::nullopt;
  auto decoded = decode_credential_value(args_json);
  if (auto* error = std::get_if<argument_error>(&decoded)) return shell::command_reply{false, json_text(error->message)};
  auto& value = std::get<std::optional<std::string>>(decoded);
  auto outcome = credential_(value);
  if (value) wipe(*value);
  shell::command_reply reply{outcome.ok, json_text(outcome.text)};
  wipe(outcome.text);
  return reply;
}

std::string unknown_command_message(std::string_view command) {
  return "command " + std::string(command) + " not found";
}

}  // namespace orbilo::bridge
