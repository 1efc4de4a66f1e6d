#pragma once
#include <array>
#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace orbilo::net {

// The Brotli forms of recent answers, found by a BLAKE2b hash of their exact
// bytes: a snapshot fetched again unchanged costs a hash instead of an encode.
// Keyed on the bytes alone, so nobody can get an answer that is not the one
// the server just wrote for them. Least recently used forms go first once the
// stored forms pass `max_bytes`.
class compressed_cache {
 public:
  explicit compressed_cache(std::size_t max_bytes) : max_bytes_(max_bytes) {}

  // The Brotli form of `body` (compressed now when not stored), or nothing
  // when the encoder fails.
  std::optional<std::string> brotli(std::string_view body);

  struct figures {
    std::size_t entries = 0, bytes = 0, hits = 0, misses = 0;
  };
  figures size() const;

 private:
  using digest = std::array<unsigned char, 32>;
  struct digest_hash {
    std::size_t operator()(const digest& d) const;
  };
  struct entry {
    digest key;
    std::string packed;
  };

  void store(const digest& key, const std::string& packed);

  std::size_t max_bytes_;
  mutable std::mutex mutex_;
  std::list<entry> recent_;  // most recently used first
  std::unordered_map<digest, std::list<entry>::iterator, digest_hash> index_;
  figures figures_;
};

}  // namespace orbilo::net
