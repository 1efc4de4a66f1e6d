#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// The Pusher Channels protocol, version 7, as far as this server speaks it:
// private channels only, server events only. No sockets here; the WebSocket
// session feeds messages in and carries the outcome out.
namespace orbilo::live {

// Sent in the handshake; clients ping after this much silence.
constexpr int activity_timeout_seconds = 120;
// Larger client messages end the connection (close 1009).
constexpr std::size_t max_message_bytes = 10 * 1024;
// Channels one connection may join; a desktop client needs one.
constexpr std::size_t max_channels_per_connection = 100;
// Client messages allowed within one rate window; a client needs a handful.
constexpr int max_messages_per_window = 100;
constexpr std::chrono::seconds rate_window{10};

// Close codes and error codes the protocol defines.
enum close_code : std::uint16_t {
  app_does_not_exist = 4001,
  unsupported_protocol = 4007,
  no_protocol_version = 4008,
  unauthorized = 4009,
  over_capacity = 4100,
  reconnect_now = 4200,
  rate_limited = 4301,
};

struct refusal {
  std::uint16_t code;
  std::string message;
};

// The channel a workspace's changes are published on, and back.
std::string channel_of_space(std::int64_t space);
std::optional<std::int64_t> space_of_channel(std::string_view channel);

// Socket ids are two decimal numbers joined by a dot, as the protocol has them.
std::string new_socket_id();
bool valid_socket_id(std::string_view id);

// "key:signature", the HMAC-SHA256 in lower-case hex of "socket_id:channel"
// (":channel_data" added when there is some) under the app secret.
std::string sign_channel(std::string_view key, std::string_view secret, std::string_view socket_id,
                         std::string_view channel, std::string_view channel_data = {});

// Refuses a connection whose path or protocol version does not fit.
std::optional<refusal> check_address(std::string_view target, std::string_view app_key);

// A message as the protocol frames it: `data` travels as JSON text.
std::string event_text(std::string_view event, const nlohmann::json& data, std::string_view channel = {});
std::string error_text(std::optional<int> code, std::string_view message);

struct outcome {
  std::vector<std::string> replies;
  std::vector<std::string> joined;
  std::vector<std::string> left;
  std::optional<refusal> close;
};

struct credentials {
  std::string key;
  std::string secret;
};

// One connection's state: its socket id, its channels and its message rate.
class connection {
 public:
  using clock = std::chrono::steady_clock;

  connection(credentials creds, std::string socket_id);

  const std::string& socket_id() const { return socket_id_; }
  const std::set<std::string>& channels() const { return channels_; }
  std::string handshake() const;
  outcome on_message(std::string_view text, clock::time_point now);

 private:
  outcome subscribe(const nlohmann::json& data);
  outcome unsubscribe(const nlohmann::json& data);
  bool over_rate(clock::time_point now);

  credentials creds_;
  std::string socket_id_;
  std::set<std::string> channels_;
  std::deque<clock::time_point> recent_;
};

}  // namespace orbilo::live
