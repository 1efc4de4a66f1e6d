#include "cluster/relay.hpp"

namespace orbilo::cluster {

void relay::announce(store::database& db, const std::vector<notice>& notices) const {
  if (!shared_) return;
  for (auto& n : notices) db.run("SELECT pg_notify(?, ?)", notice_channel, to_payload(n));
}

void relay::committed(const std::vector<notice>& notices) const {
  if (shared_ || !act_) return;
  for (auto& n : notices) act_(n);
}

void relay::heard(std::string_view payload) const {
  if (!act_) return;
  if (auto n = from_payload(payload)) act_(*n);
}

std::vector<notice> notices_of(const domain::context& c) {
  std::vector<notice> out;
  // Claims first: a removal in the same change must find them.
  for (auto& claim : c.claims)
    out.push_back({notice_kind::claim, claim.space, claim.user, claim.session, claim.socket_id});
  for (auto [space, user] : c.lost_memberships) out.push_back({notice_kind::member_dropped, space, user});
  for (auto user : c.signed_out_users) out.push_back({notice_kind::user_dropped, 0, user});
  for (auto session : c.ended_sessions) out.push_back({notice_kind::session_dropped, 0, 0, session});
  for (auto space : c.changed_spaces) {
    notice n{notice_kind::changed, space};
    // One "changed" per workspace: a change that names it twice is still one change.
    bool again = false;
    for (auto& seen : out) again |= seen == n;
    if (!again) out.push_back(n);
  }
  if (c.git_work) out.push_back({notice_kind::git_work});
  return out;
}

}  // namespace orbilo::cluster
