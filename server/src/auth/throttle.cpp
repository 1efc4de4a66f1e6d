#include "auth/throttle.hpp"

#include <algorithm>

namespace orbilo::auth {
namespace {

constexpr std::int64_t hour = 3600;
constexpr std::int64_t sweep_interval = 60;

std::int64_t registration_last(const std::deque<std::int64_t>& times) { return times.empty() ? 0 : times.back(); }

// Room for `key` in a full table: the entries whose `last_of` is oldest go.
template <class Map, class Last>
void make_room(Map& map, const std::string& key, std::size_t capacity, Last last_of) {
  while (!map.empty() && map.size() >= capacity && !map.contains(key))
    map.erase(std::min_element(map.begin(), map.end(),
                               [&](auto& a, auto& b) { return last_of(a.second) < last_of(b.second); }));
}

}  // namespace

std::optional<std::int64_t> login_throttle::wait(const std::string& key, std::int64_t now) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  if (now - it->second.last > forget_after) {
    entries_.erase(it);
    return std::nullopt;
  }
  if (it->second.blocked_until > now) return it->second.blocked_until - now;
  return std::nullopt;
}

void login_throttle::failed(const std::string& key, std::int64_t now) {
  std::lock_guard lock(mutex_);
  sweep(now);
  make_room(entries_, key, capacity_, [](const entry& e) { return e.last; });
  auto& e = entries_[key];
  if (now - e.last > forget_after) e = {};
  e.failures++;
  e.last = now;
  // A peer address may be a whole office behind one router.
  int allowance = key.rfind("peer:", 0) == 0 ? free_failures * 10 : free_failures;
  if (e.failures >= allowance) {
    auto extra = std::min(e.failures - allowance, 10);
    e.blocked_until = now + std::min(first_wait << extra, longest_wait);
  }
}

void login_throttle::succeeded(const std::string& key) {
  std::lock_guard lock(mutex_);
  entries_.erase(key);
}

std::optional<std::int64_t> login_throttle::registration_wait(const std::string& peer, std::int64_t now,
                                                              std::size_t per_hour) {
  std::lock_guard lock(mutex_);
  auto it = registrations_.find(peer);
  if (it == registrations_.end()) return std::nullopt;
  auto& times = it->second;
  while (!times.empty() && now - times.front() >= hour) times.pop_front();
  if (times.empty()) {
    registrations_.erase(it);
    return std::nullopt;
  }
  if (times.size() < per_hour) return std::nullopt;
  // Free again once the oldest of the last `per_hour` is an hour old.
  return std::max<std::int64_t>(1, times[times.size() - per_hour] + hour - now);
}

void login_throttle::registered(const std::string& peer, std::int64_t now) {
  std::lock_guard lock(mutex_);
  sweep(now);
  make_room(registrations_, peer, capacity_, registration_last);
  registrations_[peer].push_back(now);
}

login_throttle::sizes login_throttle::size() const {
  std::lock_guard lock(mutex_);
  return {entries_.size(), registrations_.size()};
}

void login_throttle::sweep(std::int64_t now) {
  bool full = entries_.size() >= capacity_ || registrations_.size() >= capacity_;
  if (full || now - last_sweep_ >= sweep_interval) {
    last_sweep_ = now;
    std::erase_if(entries_, [&](auto& e) { return now - e.second.last > forget_after; });
    std::erase_if(registrations_, [&](auto& e) { return now - registration_last(e.second) >= hour; });
  }
}

std::string wait_phrase(std::int64_t seconds) {
  if (seconds < 60) return std::to_string(seconds) + " seconds";
  auto minutes = (seconds + 59) / 60;
  return std::to_string(minutes) + " minute" + (minutes > 1 ? "s" : "");
}

}  // namespace orbilo::auth
