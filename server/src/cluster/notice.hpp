#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orbilo::cluster {

// What a committed change tells every server that shares its database, this
// one included: the live channel's events and closes, and work for whichever
// server does it. Sent with PostgreSQL's NOTIFY inside the change's
// transaction, a notice goes out only if the change commits, once, and every
// server hears the notices in the order their changes committed.
enum class notice_kind {
  changed,          // "changed" to the workspace's channel; kept snapshots of it are stale
  member_dropped,   // the user lost access to the workspace
  user_dropped,     // every session of the user ended
  session_dropped,  // one session ended
  claim,            // a socket was signed for a workspace's channel
  git_work,         // provider work was queued
  keys_changed,     // the server keys were rotated
};

struct notice {
  notice_kind kind = notice_kind::changed;
  std::int64_t space = 0;
  std::int64_t user = 0;
  std::int64_t session = 0;
  std::string socket_id;  // claims only

  bool operator==(const notice&) const = default;
};

// The one NOTIFY channel the servers of a database listen on.
constexpr const char* notice_channel = "orbilo";

// A notice as a NOTIFY payload ("changed 12", "claim 123.456 7 9 12") and back;
// nothing for a payload of no known form.
std::string to_payload(const notice& n);
std::optional<notice> from_payload(std::string_view payload);

}  // namespace orbilo::cluster
