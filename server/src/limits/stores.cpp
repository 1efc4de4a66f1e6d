#include "limits/stores.hpp"

#include "limits/shared_store.hpp"

namespace orbilo::limits {

stores memory_stores(std::size_t capacity) {
  return {
      std::make_unique<memory_store<failures>>(capacity, forget_failures_after),
      std::make_unique<memory_store<success>>(capacity, remember_success_for),
      std::make_unique<memory_store<registrations>>(capacity, registration_window),
      // A pace is worth keeping only until its bucket is full again.
      std::make_unique<memory_store<request_pace>>(capacity, 0),
  };
}

namespace {

// Forgotten rows are swept out at most once a minute per server (the paces
// count in microseconds).
constexpr std::int64_t sweep_seconds = 60;
constexpr std::int64_t sweep_microseconds = sweep_seconds * 1000000;

}  // namespace

stores shared_stores(orbilo::store::postgres_records& records) {
  return {
      std::make_unique<shared_store<failures>>(records, "sign-in failures", forget_failures_after, sweep_seconds),
      std::make_unique<shared_store<success>>(records, "sign-in successes", remember_success_for, sweep_seconds),
      std::make_unique<shared_store<registrations>>(records, "registrations", registration_window, sweep_seconds),
      std::make_unique<shared_store<request_pace>>(records, "request paces", 0, sweep_microseconds),
  };
}

}  // namespace orbilo::limits
