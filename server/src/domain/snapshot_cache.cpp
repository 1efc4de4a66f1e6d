#include "domain/snapshot_cache.hpp"

namespace orbilo::domain {

snapshot_cache::text snapshot_cache::find(const key& k) {
  std::lock_guard lock(mutex_);
  auto it = index_.find({k.space, k.view});
  if (it == index_.end() || it->second->version != k.version) {
    ++figures_.misses;
    return nullptr;
  }
  recent_.splice(recent_.begin(), recent_, it->second);
  ++figures_.hits;
  return it->second->part;
}

void snapshot_cache::keep(const key& k, text part) {
  // One part may take a quarter of the room at most, so one huge workspace
  // cannot push out everyone else's.
  if (!part || !has_room_for(part->bytes.size())) return;
  std::lock_guard lock(mutex_);
  reader who{k.space, k.view};
  if (auto it = index_.find(who); it != index_.end()) {
    // A slower request that read before a later commit must not replace the newer part.
    if (it->second->version >= k.version) return;
    drop(it->second);
  }
  figures_.bytes += part->bytes.size();
  recent_.push_front({who, k.version, std::move(part)});
  index_[who] = recent_.begin();
  while (figures_.bytes > max_bytes_) drop(std::prev(recent_.end()));
  figures_.entries = recent_.size();
}

void snapshot_cache::forget(std::int64_t space) {
  std::lock_guard lock(mutex_);
  auto it = index_.lower_bound({space, std::string()});
  while (it != index_.end() && std::get<0>(it->first) == space) {
    auto next = std::next(it);
    drop(it->second);
    it = next;
  }
}

void snapshot_cache::drop(std::list<entry>::iterator it) {
  figures_.bytes -= it->part->bytes.size();
  index_.erase(it->who);
  recent_.erase(it);
  figures_.entries = recent_.size();
}

snapshot_cache::figures snapshot_cache::size() const {
  std::lock_guard lock(mutex_);
  return figures_;
}

}  // namespace orbilo::domain
