#include "store/database.hpp"

#include <atomic>
#include <random>
#include <thread>
#include <unordered_map>

namespace orbilo::store {
namespace {

std::atomic<std::uint64_t> next_pool_id{1};
// Colliding transactions wait up to this long (times the attempt) before the next try.
constexpr int conflict_pause_ms = 4;

}  // namespace

void conflict_pause(int attempt) {
  thread_local std::minstd_rand random(std::random_device{}());
  std::uniform_int_distribution<int> spread(0, conflict_pause_ms * attempt);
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
