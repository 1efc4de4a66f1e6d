#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "limits/store.hpp"

namespace orbilo::limits {

// The accounts one address made within the last hour.
struct registrations {
  std::vector<std::int64_t> times;  // seconds, oldest first
  std::int64_t last = 0;            // the newest of them
};

constexpr std::int64_t registration_window = 3600;

// Seconds until the address may make another account, when it made
// `per_hour` of them in the last hour already.
std::optional<std::int64_t> registration_wait(const std::optional<registrations>& r, std::int64_t now,
                                              std::size_t per_hour);
registrations after_registration(const std::optional<registrations>& r, std::int64_t now);

// New accounts: at most `per_hour` from one address in any hour, so that one
// address cannot farm accounts (each costs a password hash under the write lock).
class registration_limit {
 public:
  registration_limit(store<registrations>& kept, std::size_t per_hour) : kept_(kept), per_hour_(per_hour) {}
  std::optional<std::int64_t> wait(const std::string& peer, std::int64_t now);
  void registered(const std::string& peer, std::int64_t now);

 private:
  store<registrations>& kept_;
  std::size_t per_hour_;
};

}  // namespace orbilo::limits
