#include "auth/keys.hpp"

namespace orbilo::auth {

keys single_key(const key& k) { return keys{{k}}; }

std::string sign(const keys& k, std::string_view message) { return hmac_sha256(k.signing(), message); }

bool signed_by(const keys& k, std::string_view message, std::string_view mac) {
  bool found = false;
  // Every key is tried, so the time taken tells nothing about which one matched.
  for (auto& one : k.accepted) found |= equal_constant_time(mac, hmac_sha256(one, message));
  return found;
}

std::string seal(const keys& k, std::string_view plain) { return seal(k.signing(), plain); }

std::optional<std::string> open_sealed(const keys& k, std::string_view sealed) {
  for (auto& one : k.accepted)
    if (auto plain = open_sealed(one, sealed)) return plain;
  return std::nullopt;
}

}  // namespace orbilo::auth
