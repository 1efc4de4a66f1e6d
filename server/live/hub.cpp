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

void hub::catch_up() {
  std::vector<std::int64_t> spaces;
  {
    std::lock_guard lock(mutex_);
    for (auto& [channel, joined] : channels_)
      if (auto space = space_of_channel(channel)) spaces.push_back(*space);
  }
  for (auto space : spaces) publish(space);
  std::vector<std::weak_ptr<subscriber>> open;
  {
    std::lock_guard lock(mutex_);
    for (auto& [id, entry] : sockets_) open.push_back(entry.ref);
  }
  for (auto& ref : open)
    if (auto s = ref.lock()) s->end({reconnect_now, "Live updates were interrupted; connect again."});
}

void hub::attach(const std::string& socket_id, const std::shared_ptr<subscriber>& who) {
  std::lock_guard lock(mutex_);
  sockets_[socket_id] = {who, {}};
}

void hub::detach(const std::string& socket_id) {
  std::lock_guard lock(mutex_);
  sockets_.erase(socket_id);
}

void hub::claim(const std::string& socket_id, std::int64_t user, std::int64_t session, std::int64_t space) {
  std::shared_ptr<subscriber> flooded;
  {
    std::lock_guard lock(mutex_);
    // A socket id of no open connection has nothing to close later.
    auto it = sockets_.find(socket_id);
    if (it == sockets_.end()) return;
    auto& claims = it->second.claims;
    for (auto& c : claims)
      if (c.user == user && c.session == session && c.space == space) return;
    if (claims.size() >= max_claims_per_socket) flooded = it->second.ref.lock();
    else claims.push_back({user, session, space});
  }
  if (flooded) flooded->end({rate_limited, "Too many channel requests for one connection."});
}

template <class Match>
void hub::end_where(Match match, const refusal& why) {
  std::vector<std::weak_ptr<subscriber>> found;
  {
    std::lock_guard lock(mutex_);
    for (auto& [id, entry] : sockets_)
      for (auto& c : entry.claims)
        if (match(c)) {
          found.push_back(entry.ref);
          break;
        }
  }
  // Locked outside the mutex: the last reference may end the session here.
  for (auto& ref : found)
    if (auto s = ref.lock()) s->end(why);
}

void hub::drop_member(std::int64_t space, std::int64_t user) {
  end_where([&](const claim_record& c) { return c.user == user && c.space == space; },
            {reconnect_now, "Your access to a workspace changed."});
}

void hub::drop_user(std::int64_t user) {
  end_where([&](const claim_record& c) { return c.user == user; }, {unauthorized, "Your session has ended."});
}

void hub::drop_session(std::int64_t session) {
  end_where([&](const claim_record& c) { return c.session == session; }, {unauthorized, "Your session has ended."});
}

std::size_t hub::connections() const {
  std::lock_guard lock(mutex_);
  return total_;
}

}  // namespace orbilo::live
