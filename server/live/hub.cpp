#include "live/hub.hpp"

#include <algorithm>

namespace orbilo::live {

hub::hub(const settings& cfg) : cfg_(cfg) {}

bool hub::origin_allowed(const std::string& origin) const {
  if (origin.empty()) return true;
  return std::find(cfg_.origins.begin(), cfg_.origins.end(), origin) != cfg_.origins.end();
}

std::optional<refusal> hub::admit(const std::string& peer) {
  std::lock_guard lock(mutex_);
  if (total_ >= cfg_.live_max_connections || per_peer_[peer] >= cfg_.live_max_per_peer) {
    if (per_peer_[peer] == 0) per_peer_.erase(peer);
    return refusal{over_capacity, "Over capacity; try again later."};
  }
  ++total_;
  ++per_peer_[peer];
  return std::nullopt;
}

void hub::leave(const std::string& peer) {
  std::lock_guard lock(mutex_);
  if (total_ > 0) --total_;
  auto it = per_peer_.find(peer);
  if (it != per_peer_.end() && --it->second == 0) per_peer_.erase(it);
}

void hub::join(const std::string& channel, const std::shared_ptr<subscriber>& who) {
  std::lock_guard lock(mutex_);
  channels_[channel].push_back({who.get(), who});
}

void hub::part(const std::string& channel, const subscriber* who) {
  std::lock_guard lock(mutex_);
  auto it = channels_.find(channel);
  if (it == channels_.end()) return;
  auto& list = it->second;
  // Expired entries go too: their session ended before it could part.
  std::erase_if(list, [who](const member& m) { return m.id == who || m.ref.expired(); });
  if (list.empty()) channels_.erase(it);
}

void hub::publish(std::int64_t space) {
  auto channel = channel_of_space(space);
  std::vector<std::shared_ptr<subscriber>> targets;
  {
    std::lock_guard lock(mutex_);
    auto it = channels_.find(channel);
    if (it == channels_.end()) return;
    // Moved out before the mutex is released, so no session ends under it.
    for (auto& m : it->second)
      if (auto s = m.ref.lock()) targets.push_back(std::move(s));
  }
  // The event is only a signal; clients fetch the workspace for the change itself.
  auto message = std::make_shared<const std::string>(event_text("changed", nlohmann::json::object(), channel));
  for (auto& s : targets) s->deliver(message);
}

std::size_t hub::connections() const {
  std::lock_guard lock(mutex_);
  return total_;
}

}  // namespace orbilo::live
