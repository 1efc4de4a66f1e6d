#include "net/compressed_cache.hpp"

#include <sodium.h>

#include <cstring>

#include "net/compression.hpp"

namespace orbilo::net {

std::size_t compressed_cache::digest_hash::operator()(const digest& d) const {
  std::size_t h;
  std::memcpy(&h, d.data(), sizeof h);
  return h;
}

std::optional<std::string> compressed_cache::brotli(std::string_view body) {
  digest key;
  crypto_generichash(key.data(), key.size(), reinterpret_cast<const unsigned char*>(body.data()), body.size(),
                     nullptr, 0);
  {
    std::lock_guard lock(mutex_);
    if (auto it = index_.find(key); it != index_.end()) {
      recent_.splice(recent_.begin(), recent_, it->second);
      ++figures_.hits;
      return it->second->packed;
    }
    ++figures_.misses;
  }
  // Encoded outside the lock: other answers go on meanwhile.
  auto packed = brotli_compress(body);
  if (packed) store(key, *packed);
  return packed;
}

void compressed_cache::store(const digest& key, const std::string& packed) {
  // One form may take a quarter of the room at most, so one huge answer cannot
  // push out everyone else's.
  if (packed.size() > max_bytes_ / 4) return;
  std::lock_guard lock(mutex_);
  if (index_.count(key)) return;  // another thread encoded the same bytes first
  recent_.push_front({key, packed});
  index_[key] = recent_.begin();
  figures_.bytes += packed.size();
  while (figures_.bytes > max_bytes_) {
    auto& last = recent_.back();
    figures_.bytes -= last.packed.size();
    index_.erase(last.key);
    recent_.pop_back();
  }
  figures_.entries = recent_.size();
}

compressed_cache::figures compressed_cache::size() const {
  std::lock_guard lock(mutex_);
  return figures_;
}

}  // namespace orbilo::net
