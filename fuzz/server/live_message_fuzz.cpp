// One live connection fed the input's lines as client messages. A subscribe
// whose auth is "sign" gets the real signature, so the fuzzer reaches joined
// channels too; every line is also tried as a channel name and an address.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "auth/crypto.hpp"
#include "live/protocol.hpp"

namespace {

using nlohmann::json;
namespace live = orbilo::live;

const live::credentials creds{"orbilo", "fuzz-secret"};

std::string with_signature(std::string_view line, const std::string& socket_id) {
  auto message = json::parse(line, nullptr, false);
  if (!message.is_object() || !message.contains("data") || !message["data"].is_object()) return std::string(line);
  auto& data = message["data"];
  if (data.value("auth", json()) != "sign" || !data.contains("channel") || !data["channel"].is_string())
    return std::string(line);
  std::string channel_data = data.contains("channel_data") && data["channel_data"].is_string()
                                 ? data["channel_data"].get<std::string>()
                                 : std::string();
  data["auth"] = live::sign_channel(creds.key, creds.secret, socket_id, data["channel"].get<std::string>(), channel_data);
  return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orbilo::auth::crypto_init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  live::connection connection(creds, live::new_socket_id());
  if (!live::valid_socket_id(connection.socket_id())) std::abort();
  auto now = live::connection::clock::time_point{};
  while (!input.empty()) {
    auto newline = input.find('\n');
    auto line = input.substr(0, newline);
    input = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

    if (auto space = live::space_of_channel(line)) {
      // A channel name maps to one workspace and back, with no second spelling.
      if (*space <= 0 || live::channel_of_space(*space) != line) std::abort();
    }
    live::check_address(line, creds.key);
    live::valid_socket_id(line);

    // The session closes the connection on larger messages before they get here.
    if (line.size() > live::max_message_bytes) continue;
    now += std::chrono::milliseconds(50);
    auto out = connection.on_message(with_signature(line, connection.socket_id()), now);
    for (auto& reply : out.replies)
      if (json::parse(reply, nullptr, false).is_discarded()) std::abort();
    if (connection.channels().size() > live::max_channels_per_connection) std::abort();
    if (out.close) break;
  }
  return 0;
}
