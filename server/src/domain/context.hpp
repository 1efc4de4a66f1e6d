#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "auth/keys.hpp"
#include "settings.hpp"
#include "store/database.hpp"
#include "store/durable_file.hpp"

namespace orbilo::git {
class service;
}

namespace orbilo::domain {

// Called after a change to a workspace is committed; the live channel hangs
// its "changed" broadcast here.
using change_notifier = std::function<void(std::int64_t space)>;

// The open live connections, as far as requests may claim or end them.
class live_access {
 public:
  virtual ~live_access() = default;
  // Records who asks for a channel on `socket_id`, before it is signed, so a
  // later end of their access also reaches a socket that has not joined yet.
  virtual void claim(const std::string& socket_id, std::int64_t user, std::int64_t session, std::int64_t space) = 0;
  // Closes the connections of the user that were signed for the workspace.
  virtual void drop_member(std::int64_t space, std::int64_t user) = 0;
  virtual void drop_user(std::int64_t user) = 0;
  virtual void drop_session(std::int64_t session) = 0;
};

struct context {
  store::database& db;
  const settings& cfg;
  const auth::keys& key;
  std::int64_t now;  // seconds since the epoch
  change_notifier notify;
  live_access* live = nullptr;
  // Stored files whose rows this request deleted; removed from disk only
  // after the transaction commits, so a rollback loses nothing.
  std::vector<std::string> doomed_files;
  // Files this request wrote; removed again when the transaction fails, and
  // locked until it ends.
  std::vector<std::string> new_files;
  std::vector<store::file_lock> new_file_locks;
  // Invitation mail staged in the outbox: sent once this request commits,
  // removed when it fails.
  std::vector<std::string> staged_mail;
  // What counts only once the change is kept, and once however often the
  // transaction ran (a registration against its address's limit).
  std::vector<std::function<void()>> on_commit;
  std::vector<std::int64_t> changed_spaces;
  // Access this request ended; its live connections are closed once it commits.
  std::vector<std::pair<std::int64_t, std::int64_t>> lost_memberships;  // space, user
  std::vector<std::int64_t> signed_out_users;
  // Sockets this request signed for a workspace's channel, wherever they are open.
  struct socket_claim {
    std::string socket_id;
    std::int64_t user, session, space;
  };
  std::vector<socket_claim> claims;
  std::vector<std::int64_t> ended_sessions;
  const git::service* git = nullptr;
  bool git_work = false;  // this request queued provider work
};

std::string utc_time(std::int64_t seconds, const char* format);  // strftime in UTC
std::string iso_time(std::int64_t seconds);  // 2026-12-18T21:48:10Z

}  // namespace orbilo::domain
