#include "limits/sign_in_rules.hpp"

#include <algorithm>

namespace orbilo::limits {
namespace {

// Past this many doublings the cap holds anyway; it keeps the shift in range.
constexpr int max_doublings = 20;

}  // namespace

failures after_failure(const std::optional<failures>& before, std::int64_t now, const pacing& p) {
  failures f = before.value_or(failures{});
  f.count++;
  f.last = now;
  if (f.count >= p.free_failures) {
    auto extra = std::min(f.count - p.free_failures, max_doublings);
    f.blocked_until = now + std::min(p.first_wait << extra, p.longest_wait);
  }
  return f;
}

std::optional<std::int64_t> wait_of(const std::optional<failures>& f, std::int64_t now) {
  if (!f || f->blocked_until <= now) return std::nullopt;
  return f->blocked_until - now;
}

std::optional<std::int64_t> attempt_wait(const attempt_view& v, std::int64_t now) {
  if (auto own = wait_of(v.pair, now)) return own;
  if (!v.known) return wait_of(v.address, now);
  return std::nullopt;
}

const pacing& pair_pacing(const attempt_view& v) {
  bool spread = !v.known && v.account && v.account->count >= spread_failures;
  return spread ? spread_pacing : own_pacing;
}

}  // namespace orbilo::limits
