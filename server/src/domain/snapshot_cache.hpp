#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

namespace orbilo::domain {

// The workspace part of a snapshot as written once for every reader with the
// same view: Brotli-compressed and flushed (`packed`), or plain.
struct workspace_text {
  std::string bytes;
  bool packed = false;
  std::size_t plain_size = 0;
};

// Recent workspace parts by workspace, view and the workspace's version: every
// client refreshes every few seconds, and an unchanged workspace then answers
// the same bytes without being read or compressed again, whoever asks. A
// commit to one workspace moves only its own version, so nothing else is
// dropped, and a part is only ever found for exactly the data it was written
// from. Least recently used parts go first once the kept ones pass
// `max_bytes`; with `max_bytes` 0 nothing is kept.
class snapshot_cache {
 public:
  using text = std::shared_ptr<const workspace_text>;
  struct key {
    std::int64_t space = 0;
    std::string view;  // snapshot_view::key
    std::int64_t version = 0;
  };

  explicit snapshot_cache(std::size_t max_bytes) : max_bytes_(max_bytes) {}

  bool enabled() const { return max_bytes_ > 0; }
  // The part kept for exactly this key, or null.
  text find(const key& k);
  // Whether a part of this size would be kept at all.
  bool has_room_for(std::size_t bytes) const { return bytes <= max_bytes_ / 4; }
  // Keeps `part` unless one of a later version of the same view is kept already.
  void keep(const key& k, text part);
  // A change to the workspace was committed, here or on another server: its
  // parts are of a version no reader asks for again, and their room is given back.
  void forget(std::int64_t space);

  struct figures {
    std::size_t entries = 0, bytes = 0, hits = 0, misses = 0;
  };
  figures size() const;

 private:
  using reader = std::tuple<std::int64_t, std::string>;  // space, view
  struct entry {
    reader who;
    std::int64_t version;
    text part;
  };
  void drop(std::list<entry>::iterator it);

  std::size_t max_bytes_;
  mutable std::mutex mutex_;
  std::list<entry> recent_;  // most recently used first
  std::map<reader, std::list<entry>::iterator> index_;
  figures figures_;
};

}  // namespace orbilo::domain
