#include "core/bridge/reply.hpp"

#include <nlohmann/json.hpp>

#include "core/bridge/wipe.hpp"

namespace orbilo::bridge {

std::string json_text(std::string_view text) {
  // The text may be the refresh token: the copy made on the way is wiped.
  nlohmann::json value = std::string(text);
  std::string out = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  wipe(value);
  return out;
}

std::string reply_envelope(bool ok, std::string_view value_json, std::string_view id_json) {
  std::string out;
  // Room for all of it at once: no shorter copy holding the token is left behind freed.
  out.reserve(value_json.size() + id_json.size() + 32);
  out += "{";
  if (!id_json.empty()) out.append("\"id\":").append(id_json).append(",");
  out.append("\"ok\":").append(ok ? "true" : "false").append(",\"value\":").append(value_json).append("}");
  return out;
}

}  // namespace orbilo::bridge
