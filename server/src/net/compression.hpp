#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace orbilo::net {

// True when an Accept-Encoding header value takes Brotli ("br", not with q=0).
bool accepts_brotli(std::string_view accept_encoding);

// The Brotli form of `body`, or nothing when the encoder fails.
std::optional<std::string> brotli_compress(std::string_view body);

}  // namespace orbilo::net
