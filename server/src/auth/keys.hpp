#pragma once
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auth/crypto.hpp"

namespace orbilo::auth {

// The server's keys. The first signs access tokens and download addresses and
// seals stored secrets; every one is accepted, so that what the key before a
// rotation signed or sealed stays good until it is sealed again or expires.
struct keys {
  std::vector<key> accepted;  // never empty
  const key& signing() const { return accepted.front(); }
};
keys single_key(const key& k);

std::string sign(const keys& k, std::string_view message);  // HMAC-SHA256 with the signing key
bool signed_by(const keys& k, std::string_view message, std::string_view mac);
std::string seal(const keys& k, std::string_view plain);
std::optional<std::string> open_sealed(const keys& k, std::string_view sealed);

// The keys in use. Each request reads them once; a rotation, on this server or
// another one sharing the database, replaces them whole.
class key_ring {
 public:
  explicit key_ring(keys k) : current_(std::make_shared<const keys>(std::move(k))) {}
  std::shared_ptr<const keys> now() const {
    std::lock_guard lock(mutex_);
    return current_;
  }
  void replace(keys k) {
    auto next = std::make_shared<const keys>(std::move(k));
    std::lock_guard lock(mutex_);
    current_ = std::move(next);
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const keys> current_;
};

}  // namespace orbilo::auth
