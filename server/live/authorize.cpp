#include "live/authorize.hpp"

#include "domain/access.hpp"
#include "domain/errors.hpp"
#include "live/protocol.hpp"

namespace orbilo::live {
namespace {

std::string text(const nlohmann::json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || !it->is_string()) domain::fail(400, std::string("The field ") + key + " must be text.");
  return it->get<std::string>();
}

}  // namespace

nlohmann::json authorize_channel(domain::context& c, const auth::principal& who, const nlohmann::json& body) {
  if (c.cfg.live_key.empty()) domain::fail(422, "Live updates are turned off on this server.");
  auto channel = text(body, "channel_name");
  auto socket_id = text(body, "socket_id");
  if (!valid_socket_id(socket_id)) domain::fail(400, "The field socket_id is not a socket id.");
  auto space = space_of_channel(channel);
  if (!space) domain::fail(403, "There is no such channel.");
  // Claimed only once membership is checked, so a refused request leaves
  // nothing on someone else's socket. The check holds the membership as
  // committed now until this request ends (a share lock, or SQLite's write
  // lock), so a removal commits only after the claim and still finds it.
  domain::require_member_now(c.db, *space, who.user);
  if (c.live) c.live->claim(socket_id, who.user, who.session, *space);
  // The socket may be open on another server: that one hears of the claim.
  c.claims.push_back({socket_id, who.user, who.session, *space});
  return {{"auth", sign_channel(c.cfg.live_key, c.cfg.live_secret, socket_id, channel)}};
}

}  // namespace orbilo::live
