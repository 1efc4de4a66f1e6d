#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orbilo::auth {

// One 32-byte server key (auth/keys.hpp: which sign and which are accepted;
// auth/key_store.hpp: where they are kept).
using key = std::array<unsigned char, 32>;

void crypto_init();

std::string random_bytes(std::size_t n);
std::string random_token(std::size_t bytes = 32);  // base64url
std::string base64url(std::string_view data);
std::optional<std::string> from_base64url(std::string_view text);
std::string base64(std::string_view data);
std::string hex(std::string_view data);
std::string base32(std::string_view data);
std::optional<std::string> from_base32(std::string_view text);

std::string hash_token(std::string_view token);  // one-way, for stored tokens
std::string hmac_sha256(const key& k, std::string_view message);
std::string hmac_sha1(std::string_view k, std::string_view message);
bool equal_constant_time(std::string_view a, std::string_view b);

std::string seal(const key& k, std::string_view plain);               // base64url
std::optional<std::string> open_sealed(const key& k, std::string_view sealed);

}  // namespace orbilo::auth
