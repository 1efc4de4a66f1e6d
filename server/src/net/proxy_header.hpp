#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orbilo::net {

// The PROXY protocol header (version 1, text, or version 2, binary, as
// HAProxy defines them) that a load balancer in TCP mode puts before the
// bytes of each connection it passes on, naming the client it came from.

// A header and its extensions take at most this much; HAProxy's own stay far below.
constexpr std::size_t proxy_header_max = 16 + 1024;
// Both versions are at least this long ("PROXY UNKNOWN\r\n"; version 2's fixed part is 16).
constexpr std::size_t proxy_header_min = 15;

struct proxy_reading {
  enum state_t { incomplete, invalid, complete } state = incomplete;
  // Incomplete: the bytes to have read in all before asking again (the header
  // never ends before that, so reading that much never takes a byte past it).
  // Complete: the length of the header.
  std::size_t length = 0;
  // Complete: the client's address in its usual text form; none when the
  // connection is the balancer's own (a health check) or names no address.
  std::optional<std::string> source;
};

// An IPv4 or IPv6 address in the form the server names peers by
// ("2001:db8::1"), so that one address never counts as two; none for text
// that is no address.
std::optional<std::string> canonical_address(std::string_view text);

// Reads the header at the start of `bytes`, of which at least `proxy_header_min` were read.
proxy_reading read_proxy_header(std::string_view bytes);

}  // namespace orbilo::net
