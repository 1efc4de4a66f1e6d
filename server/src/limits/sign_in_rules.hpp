#pragma once
#include <cstdint>
#include <optional>

namespace orbilo::limits {

// Failed tries (wrong passwords or codes) counted under one key.
struct failures {
  int count = 0;
  std::int64_t last = 0;           // the latest failure, in seconds
  std::int64_t blocked_until = 0;  // no try is weighed before then
};

// A successful sign-in of one account from one address.
struct success {
  std::int64_t last = 0;
};

// How failures turn into waits: a few are free, then each further one makes
// the next try wait, the wait doubling up to a cap.
struct pacing {
  int free_failures;
  std::int64_t first_wait;  // seconds, after the first failure past the free ones
  std::int64_t longest_wait;
};

// A person's own mistakes from one address: typos are not punished, and
// nobody waits longer than a quarter of an hour.
inline constexpr pacing own_pacing{5, 30, 900};
// An account that many strangers fail on: an address that never signed in
// to it gets one free try, then the same bounded waits, counted for that
// address alone, so the strangers never make its owner wait.
inline constexpr pacing spread_pacing{1, 30, 900};
// One address failing on accounts it never signed in to (credential lists):
// an office behind one router has room, and the wait stays short because
// colleagues signing in from there for the first time share it.
inline constexpr pacing address_pacing{50, 30, 60};
// Failures on one account from addresses that never signed in to it, from
// which on such addresses get `spread_pacing`: far above one person's typos.
inline constexpr int spread_failures = 50;
// Quiet failures are dropped after this many seconds.
constexpr std::int64_t forget_failures_after = 3600;
// A successful sign-in vouches for its address this long.
constexpr std::int64_t remember_success_for = 30 * 86400;

failures after_failure(const std::optional<failures>& before, std::int64_t now, const pacing& p);
std::optional<std::int64_t> wait_of(const std::optional<failures>& f, std::int64_t now);

// What the rules look at for one try of an account from an address.
struct attempt_view {
  std::optional<failures> pair;     // this account from this address
  std::optional<failures> address;  // this address, on accounts it never signed in to
  std::optional<failures> account;  // this account, from addresses that never signed in to it
  bool known = false;               // this address signed in to this account before
};

// Seconds before the try may be weighed at all, or nothing. Only this
// address's own failures can make it wait.
std::optional<std::int64_t> attempt_wait(const attempt_view& v, std::int64_t now);
// The pacing the pair's next failure is counted with.
const pacing& pair_pacing(const attempt_view& v);

}  // namespace orbilo::limits
