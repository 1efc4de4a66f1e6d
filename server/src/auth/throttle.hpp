#pragma once
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace orbilo::auth {

// Slows down guessing: after a few failed sign-ins for one address (or from
// one peer) each further try must wait, the wait doubling up to a cap.
class login_throttle {
 public:
  static constexpr int free_failures = 5;            // typos are not punished
  static constexpr std::int64_t first_wait = 30;     // seconds after the first extra failure
  static constexpr std::int64_t longest_wait = 900;  // never lock anyone out for longer
  static constexpr std::int64_t forget_after = 3600; // quiet keys are dropped
  static constexpr std::size_t default_capacity = 100000;

  // At most `capacity` keys per table: many senders at once make it forget the
  // quietest keys first, never grow without end.
  explicit login_throttle(std::size_t capacity = default_capacity) : capacity_(capacity) {}

  // Seconds to wait before `key` may try again, or nothing.
  std::optional<std::int64_t> wait(const std::string& key, std::int64_t now);
  void failed(const std::string& key, std::int64_t now);
  void succeeded(const std::string& key);

  // New accounts: at most `per_hour` from one peer in any hour, so that one
  // address cannot farm accounts (each costs a password hash under the write
  // lock). Seconds until the peer may register again, or nothing.
  std::optional<std::int64_t> registration_wait(const std::string& peer, std::int64_t now, std::size_t per_hour);
  void registered(const std::string& peer, std::int64_t now);

  struct sizes {
    std::size_t sign_ins;       // addresses, peers and accounts with failed tries
    std::size_t registrations;  // peers that registered within the hour
  };
  sizes size() const;

 private:
  // Drops what has expired: at most once a minute, or whenever a table is full.
  // Called with the lock held.
  void sweep(std::int64_t now);

  struct entry {
    int failures = 0;
    std::int64_t last = 0;
    std::int64_t blocked_until = 0;
  };
  std::size_t capacity_;
  std::int64_t last_sweep_ = 0;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, entry> entries_;
  std::unordered_map<std::string, std::deque<std::int64_t>> registrations_;  // times within the last hour
};

// "30 seconds", "2 minutes": how long a throttled caller has to wait.
std::string wait_phrase(std::int64_t seconds);

}  // namespace orbilo::auth
