#include "live/protocol.hpp"

#include <sodium.h>

#include <charconv>

namespace orbilo::live {
namespace {

using nlohmann::json;

constexpr std::string_view channel_prefix = "private-quil.";

bool all_digits(std::string_view s) {
  return !s.empty() && s.size() <= 18 && s.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string hex(const unsigned char* data, std::size_t n) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out;
}

std::string query_value(std::string_view query, std::string_view key) {
  while (!query.empty()) {
    auto amp = query.find('&');
    auto pair = query.substr(0, amp);
    if (pair.size() > key.size() && pair.substr(0, key.size()) == key && pair[key.size()] == '=')
      return std::string(pair.substr(key.size() + 1));
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return {};
}

std::string text_field(const json& data, const char* key) {
  auto it = data.find(key);
  return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::string channel_of_space(std::int64_t space) { return std::string(channel_prefix) + std::to_string(space); }

std::optional<std::int64_t> space_of_channel(std::string_view channel) {
  if (channel.substr(0, channel_prefix.size()) != channel_prefix) return std::nullopt;
  auto digits = channel.substr(channel_prefix.size());
  if (!all_digits(digits) || digits[0] == '0') return std::nullopt;
  std::int64_t space = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), space);
  return space;
}

std::string new_socket_id() {
  auto part = [] { return std::to_string(randombytes_uniform(1'000'000'000)); };
  return part() + "." + part();
}

bool valid_socket_id(std::string_view id) {
  auto dot = id.find('.');
  return dot != std::string_view::npos && all_digits(id.substr(0, dot)) && all_digits(id.substr(dot + 1));
}

std::string sign_channel(std::string_view key, std::string_view secret, std::string_view socket_id,
                         std::string_view channel, std::string_view channel_data) {
  std::string message = std::string(socket_id) + ":" + std::string(channel);
  if (!channel_data.empty()) message.append(":").append(channel_data);
  unsigned char mac[crypto_auth_hmacsha256_BYTES];
  crypto_auth_hmacsha256_state st;
  crypto_auth_hmacsha256_init(&st, reinterpret_cast<const unsigned char*>(secret.data()), secret.size());
  crypto_auth_hmacsha256_update(&st, reinterpret_cast<const unsigned char*>(message.data()), message.size());
  crypto_auth_hmacsha256_final(&st, mac);
  return std::string(key) + ":" + hex(mac, sizeof mac);
}

std::optional<refusal> check_address(std::string_view target, std::string_view app_key) {
  auto question = target.find('?');
  auto path = target.substr(0, question);
  auto query = question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
  if (path.substr(0, 5) != "/app/" || path.substr(5) != app_key || app_key.empty())
    return refusal{app_does_not_exist, "Application does not exist."};
  auto version = query_value(query, "protocol");
  if (version.empty()) return refusal{no_protocol_version, "No protocol version supplied."};
  if (version != "7") return refusal{unsupported_protocol, "Unsupported protocol version " + version + "; this server speaks 7."};
  return std::nullopt;
}

std::string event_text(std::string_view event, const json& data, std::string_view channel) {
  json message{{"event", event}, {"data", data.dump(-1, ' ', false, json::error_handler_t::replace)}};
  if (!channel.empty()) message["channel"] = channel;
  return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string error_text(std::optional<int> code, std::string_view message) {
  // pusher:error carries its data as an object, not as text.
  json data{{"message", message}, {"code", code ? json(*code) : json(nullptr)}};
  return json{{"event", "pusher:error"}, {"data", data}}.dump(-1, ' ', false, json::error_handler_t::replace);
}

connection::connection(credentials creds, std::string socket_id)
    : creds_(std::move(creds)), socket_id_(std::move(socket_id)) {}

std::string connection::handshake() const {
  return event_text("pusher:connection_established",
                    {{"socket_id", socket_id_}, {"activity_timeout", activity_timeout_seconds}});
}

bool connection::over_rate(clock::time_point now) {
  while (!recent_.empty() && now - recent_.front() >= rate_window) recent_.pop_front();
  recent_.push_back(now);
  return recent_.size() > static_cast<std::size_t>(max_messages_per_window);
}

outcome connection::on_message(std::string_view text, clock::time_point now) {
  outcome out;
  if (over_rate(now)) {
    out.replies.push_back(error_text(rate_limited, "Too many messages; slow down."));
    out.close = refusal{rate_limited, "Too many messages."};
    return out;
  }
  auto message = json::parse(text, nullptr, false);
  if (message.is_discarded() || !message.is_object() || !message.contains("event") || !message["event"].is_string()) {
    out.replies.push_back(error_text(std::nullopt, "Messages must be JSON objects with an event."));
    return out;
  }
  auto event = message["event"].get<std::string>();
  json data = message.value("data", json());
  // Clients may send data as JSON text, as the server does.
  if (data.is_string()) {
    auto decoded = json::parse(data.get<std::string>(), nullptr, false);
    if (!decoded.is_discarded()) data = decoded;
  }
  if (event == "pusher:ping") {
    out.replies.push_back(event_text("pusher:pong", json::object()));
  } else if (event == "pusher:pong") {
    // Nothing to do: any message counts as activity.
  } else if (event == "pusher:subscribe") {
    return subscribe(data);
  } else if (event == "pusher:unsubscribe") {
    return unsubscribe(data);
  } else if (event.rfind("client-", 0) == 0) {
    out.replies.push_back(error_text(std::nullopt, "Client events are not enabled on this server."));
  }
  return out;
}

outcome connection::subscribe(const json& data) {
  outcome out;
  if (!data.is_object()) {
    out.replies.push_back(error_text(std::nullopt, "pusher:subscribe needs data with a channel."));
    return out;
  }
  auto channel = text_field(data, "channel");
  auto auth = text_field(data, "auth");
  auto channel_data = text_field(data, "channel_data");
  if (channel.rfind("private-", 0) != 0) {
    out.replies.push_back(error_text(std::nullopt, "Only private channels are available on this server."));
    return out;
  }
  auto expected = sign_channel(creds_.key, creds_.secret, socket_id_, channel, channel_data);
  if (auth.size() != expected.size() || sodium_memcmp(auth.data(), expected.data(), expected.size()) != 0) {
    out.replies.push_back(error_text(unauthorized, "Invalid signature for the channel " + channel + "."));
    return out;
  }
  if (!channels_.count(channel)) {
    if (channels_.size() >= max_channels_per_connection) {
      out.replies.push_back(error_text(std::nullopt, "Too many channels on one connection."));
      return out;
    }
    channels_.insert(channel);
    out.joined.push_back(channel);
  }
  out.replies.push_back(event_text("pusher_internal:subscription_succeeded", json::object(), channel));
  return out;
}

outcome connection::unsubscribe(const json& data) {
  outcome out;
  auto channel = data.is_object() ? text_field(data, "channel") : std::string();
  if (channels_.erase(channel)) out.left.push_back(channel);
  return out;
}

}  // namespace orbilo::live
