#include "auth/totp.hpp"

#include <cstdio>

#include "auth/crypto.hpp"

namespace orbilo::auth {

std::string totp_code(std::string_view secret, std::int64_t step) {
  std::string counter(8, '\0');
  for (int i = 7; i >= 0; --i) {
    counter[i] = static_cast<char>(step & 0xff);
    step >>= 8;
  }
  auto mac = hmac_sha1(secret, counter);
  int offset = mac[19] & 0x0f;
  std::uint32_t value = ((static_cast<unsigned char>(mac[offset]) & 0x7f) << 24) |
                        (static_cast<unsigned char>(mac[offset + 1]) << 16) |
                        (static_cast<unsigned char>(mac[offset + 2]) << 8) | static_cast<unsigned char>(mac[offset + 3]);
  char out[8];
  std::snprintf(out, sizeof out, "%06u", value % 1000000);
  return out;
}

std::optional<std::int64_t> totp_match(std::string_view secret, std::string_view code, std::int64_t now,
                                       std::int64_t last_used) {
  std::string digits;
  for (char c : code)
    if (c != ' ') digits += c;
  if (digits.size() != 6 || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  std::int64_t current = now / totp_period;
  for (std::int64_t step = current - 1; step <= current + 1; ++step) {
    if (step <= last_used) continue;
    if (equal_constant_time(totp_code(secret, step), digits)) return step;
  }
  return std::nullopt;
}

}  // namespace orbilo::auth
