#include "limits/registrations.hpp"

#include <algorithm>

#include "limits/address.hpp"

namespace orbilo::limits {
namespace {

std::vector<std::int64_t> within_the_hour(const std::optional<registrations>& r, std::int64_t now) {
  std::vector<std::int64_t> times;
  if (r)
    std::copy_if(r->times.begin(), r->times.end(), std::back_inserter(times),
                 [&](std::int64_t t) { return now - t < registration_window; });
  return times;
}

}  // namespace

std::optional<std::int64_t> registration_wait(const std::optional<registrations>& r, std::int64_t now,
                                              std::size_t per_hour) {
  auto times = within_the_hour(r, now);
  if (times.size() < per_hour) return std::nullopt;
  // Free again once the oldest of the last `per_hour` is an hour old.
  return std::max<std::int64_t>(1, times[times.size() - per_hour] + registration_window - now);
}

registrations after_registration(const std::optional<registrations>& r, std::int64_t now) {
  registrations next{within_the_hour(r, now), now};
  next.times.push_back(now);
  return next;
}

std::optional<std::int64_t> registration_limit::wait(const std::string& peer, std::int64_t now) {
  return registration_wait(kept_.find(address_key(peer), now), now, per_hour_);
}

void registration_limit::registered(const std::string& peer, std::int64_t now) {
  kept_.update(address_key(peer), now, [&](auto before) { return after_registration(before, now); });
}

}  // namespace orbilo::limits
