#pragma once
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

namespace orbilo::net {

// Lets one line through per interval and counts the ones held back, so that a
// fault repeating thousands of times a second cannot flood the log.
class log_throttle {
 public:
  using clock = std::chrono::steady_clock;
  explicit log_throttle(clock::duration interval) : interval_(interval) {}

  // The number of lines held back since the last one let through, or nullopt
  // when this one is held back too.
  std::optional<std::uint64_t> admit(clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (last_ && now - *last_ < interval_) {
      ++held_;
      return std::nullopt;
    }
    last_ = now;
    auto held = held_;
    held_ = 0;
    return held;
  }

 private:
  clock::duration interval_;
  std::mutex mutex_;
  std::optional<clock::time_point> last_;
  std::uint64_t held_ = 0;
};

}  // namespace orbilo::net
