#include "cluster/effects.hpp"

namespace orbilo::cluster {

void act(const targets& t, const notice& n) {
  switch (n.kind) {
    case notice_kind::changed:
      // Forgotten first: a client told of the change finds no part of before it.
      if (t.forget_snapshots) t.forget_snapshots(n.space);
      if (t.hub) t.hub->publish(n.space);
      break;
    case notice_kind::member_dropped:
      if (t.hub) t.hub->drop_member(n.space, n.user);
      break;
    case notice_kind::user_dropped:
      if (t.hub) t.hub->drop_user(n.user);
      break;
    case notice_kind::session_dropped:
      if (t.hub) t.hub->drop_session(n.session);
      break;
    case notice_kind::claim:
      if (t.hub) t.hub->claim(n.socket_id, n.user, n.session, n.space);
      break;
    case notice_kind::git_work:
      if (t.wake_git) t.wake_git();
      break;
    case notice_kind::keys_changed:
      if (t.reload_keys) t.reload_keys();
      break;
  }
}

void catch_up(const targets& t) {
  if (t.reload_keys) t.reload_keys();
  if (t.hub) t.hub->catch_up();
  if (t.wake_git) t.wake_git();
}

}  // namespace orbilo::cluster
