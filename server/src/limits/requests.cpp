#include "limits/requests.hpp"

#include <algorithm>

#include "limits/address.hpp"

namespace orbilo::limits {
namespace {

constexpr std::int64_t microseconds_per_second = 1000000;

}  // namespace

request_rule request_rule_for(std::int64_t per_second, std::int64_t burst) {
  if (per_second <= 0) return {};
  auto interval = std::max<std::int64_t>(1, microseconds_per_second / per_second);
  return {interval, interval * (std::max<std::int64_t>(1, burst) - 1)};
}

admission admit(const std::optional<request_pace>& before, std::int64_t now, const request_rule& rule) {
  auto due = std::max(before ? before->due : now, now);
  if (due - now > rule.tolerance) return {{due, due}, due - now - rule.tolerance};
  return {{due + rule.interval, due + rule.interval}, std::nullopt};
}

std::optional<std::int64_t> request_limit::take(const std::string& peer, std::int64_t now) {
  if (rule_.interval == 0) return std::nullopt;
  std::optional<std::int64_t> wait;
  kept_.update(address_key(peer), now, [&](auto before) {
    auto a = admit(before, now, rule_);
    wait = a.wait;
    return std::optional(a.next);
  });
  return wait;
}

}  // namespace orbilo::limits
