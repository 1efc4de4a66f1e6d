#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orbilo::auth {

// RFC 6238 with the authenticator apps' defaults: HMAC-SHA1, 30 s, 6 digits.
constexpr std::int64_t totp_period = 30;

std::string totp_code(std::string_view secret, std::int64_t step);

// The time step whose code matches, looking one step either side of `now`
// for clock drift, and only at steps after `last_used` so a code works once.
std::optional<std::int64_t> totp_match(std::string_view secret, std::string_view code, std::int64_t now,
                                       std::int64_t last_used);

}  // namespace orbilo::auth
