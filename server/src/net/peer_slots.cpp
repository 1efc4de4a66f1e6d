#include "net/peer_slots.hpp"

namespace orbilo::net {

peer_slots::peer_slots(std::size_t per_peer) : state_(std::make_shared<state>()) { state_->per_peer = per_peer; }

peer_slots::slot peer_slots::take(const std::string& peer) {
  std::lock_guard lock(state_->mutex);
  auto& count = state_->open[peer];
  if (count >= state_->per_peer) return nullptr;
  ++count;
  // Points at the shared state only so that a held slot tests true.
  return slot(state_.get(), [s = state_, peer](void*) {
    std::lock_guard lock(s->mutex);
    auto it = s->open.find(peer);
    if (it != s->open.end() && --it->second == 0) s->open.erase(it);
  });
}

std::size_t peer_slots::held(const std::string& peer) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->open.find(peer);
  return it == state_->open.end() ? 0 : it->second;
}

}  // namespace orbilo::net
