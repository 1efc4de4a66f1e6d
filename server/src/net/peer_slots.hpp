#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace orbilo::net {

// Connections open per remote address, capped so that one address cannot
// hold every file descriptor of the server. Safe to use from any thread.
class peer_slots {
 public:
  explicit peer_slots(std::size_t per_peer);

  // Held while the connection lives; the slot is given back when the last
  // copy goes, even after the peer_slots itself is gone.
  using slot = std::shared_ptr<void>;
  // Null when the address already holds all its slots.
  slot take(const std::string& peer);
  std::size_t held(const std::string& peer) const;

 private:
  struct state {
    std::size_t per_peer;
    std::mutex mutex;
    std::map<std::string, std::size_t> open;
  };
  std::shared_ptr<state> state_;
};

}  // namespace orbilo::net
