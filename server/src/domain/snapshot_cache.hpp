#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace orbilo::domain {

// The last snapshot written for each reader of a workspace, with the content
// version of the database it was read at (store::database::content_version):
// every client refreshes every few seconds, and an unchanged workspace then
// answers the same bytes without being read again. Any commit moves the
// version on, so a kept snapshot is only ever found for exactly the data it
// was written from. Least recently used snapshots go first once the kept ones
// pass `max_bytes`; with `max_bytes` 0 nothing is kept.
class snapshot_cache {
 public:
  using text = std::shared_ptr<const std::string>;

  explicit snapshot_cache(std::size_t max_bytes) : max_bytes_(max_bytes) {}

  // The snapshot kept for this reader at exactly this version, or null.
  text find(std::int64_t user, std::int64_t space, std::uint64_t version);
  // Whether a snapshot of this size would be kept at all.
  bool has_room_for(std::size_t bytes) const { return bytes <= max_bytes_ / 4; }
  // Keeps `body` unless a snapshot of a later version is kept already.
  void keep(std::int64_t user, std::int64_t space, std::uint64_t version, text body);

  struct figures {
    std::size_t entries = 0, bytes = 0, hits = 0, misses = 0;
  };
  figures size() const;

 private:
  using reader = std::pair<std::int64_t, std::int64_t>;  // user, space
  struct entry {
    reader who;
    std::uint64_t version;
    text body;
  };
  void drop(std::list<entry>::iterator it);

  std::size_t max_bytes_;
  mutable std::mutex mutex_;
  std::list<entry> recent_;  // most recently used first
  std::map<reader, std::list<entry>::iterator> index_;
  figures figures_;
};

}  // namespace orbilo::domain
