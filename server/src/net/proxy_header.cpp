#include "net/proxy_header.hpp"

#include <arpa/inet.h>

#include <vector>

namespace orbilo::net {
namespace {

constexpr std::string_view v2_signature{"\r\n\r\n\0\r\nQUIT\n", 12};
constexpr std::string_view v1_prefix = "PROXY ";
// "PROXY TCP6 " with two full IPv6 addresses, two ports and CRLF.
constexpr std::size_t v1_max = 107;

proxy_reading incomplete(std::size_t length) { return {proxy_reading::incomplete, length, std::nullopt}; }
proxy_reading invalid() { return {proxy_reading::invalid, 0, std::nullopt}; }

std::optional<std::string> address_text(int family, const void* raw) {
  char text[INET6_ADDRSTRLEN];
  if (!inet_ntop(family, raw, text, sizeof text)) return std::nullopt;
  return std::string(text);
}

// "192.0.2.7" or "2001:db8::1" as the form the header names; the text again
// in its usual form, so that one address never counts as two.
std::optional<std::string> canonical(int family, std::string_view text) {
  unsigned char raw[16];
  std::string zero(text);
  if (inet_pton(family, zero.c_str(), raw) != 1) return std::nullopt;
  return address_text(family, raw);
}

bool port(std::string_view text) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  return std::stoi(std::string(text)) <= 65535;
}

proxy_reading read_v1(std::string_view bytes) {
  auto end = bytes.find("\r\n");
  if (end == std::string_view::npos) return bytes.size() >= v1_max ? invalid() : incomplete(bytes.size() + 1);
  auto line = bytes.substr(v1_prefix.size(), end - v1_prefix.size());
  proxy_reading out{proxy_reading::complete, end + 2, std::nullopt};
  // "UNKNOWN" may be followed by anything, to the end of the line.
  if (line == "UNKNOWN" || line.starts_with("UNKNOWN ")) return out;
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    auto space = line.find(' ', at);
    parts.push_back(line.substr(at, space == std::string_view::npos ? std::string_view::npos : space - at));
    if (space == std::string_view::npos) break;
    at = space + 1;
  }
  if (parts.size() != 5) return invalid();
  int family = parts[0] == "TCP4" ? AF_INET : parts[0] == "TCP6" ? AF_INET6 : 0;
  if (!family || !port(parts[3]) || !port(parts[4]) || !canonical(family, parts[2])) return invalid();
  out.source = canonical(family, parts[1]);
  if (!out.source) return invalid();
  return out;
}

proxy_reading read_v2(std::string_view bytes) {
  if (bytes.size() < 16) return incomplete(16);
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  auto version = byte(12) >> 4, command = byte(12) & 0x0f;
  if (version != 2 || command > 1) return invalid();
  std::size_t length = 16 + ((std::size_t{byte(14)} << 8) | byte(15));
  if (length > proxy_header_max) return invalid();
  if (bytes.size() < length) return incomplete(length);
  proxy_reading out{proxy_reading::complete, length, std::nullopt};
  if (command == 0) return out;  // LOCAL: the balancer's own connection
  auto family = byte(13) >> 4;
  auto body = bytes.substr(16);
  if (family == 1) {  // IPv4: source, destination, their ports
    if (body.size() < 12) return invalid();
    out.source = address_text(AF_INET, body.data());
  } else if (family == 2) {  // IPv6
    if (body.size() < 36) return invalid();
    out.source = address_text(AF_INET6, body.data());
  }
  // Unspecified or Unix families name no address the server could count by.
  return out;
}

}  // namespace

std::optional<std::string> canonical_address(std::string_view text) {
  if (auto v4 = canonical(AF_INET, text)) return v4;
  return canonical(AF_INET6, text);
}

proxy_reading read_proxy_header(std::string_view bytes) {
  if (bytes.size() < proxy_header_min) return incomplete(proxy_header_min);
  if (bytes.starts_with(v2_signature)) return read_v2(bytes);
  if (bytes.starts_with(v1_prefix)) return read_v1(bytes);
  return invalid();
}

}  // namespace orbilo::net
