#include "store/database.hpp"

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>
#include <unordered_map>

namespace orbilo::store {
namespace {

std::atomic<std::uint64_t> next_pool_id{1};
// Colliding transactions wait a random time up to this, doubled with each
// attempt up to the cap, before the next try.
constexpr int conflict_pause_ms = 2;
constexpr int conflict_pause_cap_ms = 100;

}  // namespace

void conflict_pause(int attempt) {
  thread_local std::minstd_rand random(std::random_device{}());
  std::uniform_int_distribution<int> spread(0, std::min(conflict_pause_cap_ms, conflict_pause_ms << attempt));
  std::this_thread::sleep_for(std::chrono::milliseconds(spread(random)));
}

pool::pool(opener open, dialect kind) : open_(std::move(open)), kind_(kind), id_(next_pool_id++) {}

database& pool::local() {
  thread_local std::unordered_map<std::uint64_t, std::unique_ptr<database>> connections;
  auto& slot = connections[id_];
  // Asked only between requests, so nobody holds the connection being replaced.
  if (slot && slot->lost()) slot.reset();
  if (!slot) slot = open_();
  return *slot;
}

}  // namespace orbilo::store
