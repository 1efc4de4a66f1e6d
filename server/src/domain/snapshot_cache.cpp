#include "domain/snapshot_cache.hpp"

namespace orbilo::domain {

snapshot_cache::text snapshot_cache::find(std::int64_t user, std::int64_t space, std::uint64_t version) {
  std::lock_guard lock(mutex_);
  auto it = index_.find({user, space});
  if (it == index_.end() || it->second->version != version) {
    ++figures_.misses;
    return nullptr;
  }
  recent_.splice(recent_.begin(), recent_, it->second);
  ++figures_.hits;
  return it->second->body;
}

void snapshot_cache::keep(std::int64_t user, std::int64_t space, std::uint64_t version, text body) {
  // One snapshot may take a quarter of the room at most, so one huge workspace
  // cannot push out everyone else's.
  if (!body || !has_room_for(body->size())) return;
  std::lock_guard lock(mutex_);
  reader who{user, space};
  if (auto it = index_.find(who); it != index_.end()) {
    // A slower request that read before a later commit must not replace the newer text.
    if (it->second->version >= version) return;
    drop(it->second);
  }
  figures_.bytes += body->size();
  recent_.push_front({who, version, std::move(body)});
  index_[who] = recent_.begin();
  while (figures_.bytes > max_bytes_) drop(std::prev(recent_.end()));
  figures_.entries = recent_.size();
}

void snapshot_cache::drop(std::list<entry>::iterator it) {
  figures_.bytes -= it->body->size();
  index_.erase(it->who);
  recent_.erase(it);
  figures_.entries = recent_.size();
}

snapshot_cache::figures snapshot_cache::size() const {
  std::lock_guard lock(mutex_);
  return figures_;
}

}  // namespace orbilo::domain
