#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "cluster/notice.hpp"
#include "domain/context.hpp"
#include "store/database.hpp"

namespace orbilo::cluster {

// Acts on one notice on this server: the live channel, the Git worker, the keys.
using dispatcher = std::function<void(const notice&)>;

// Takes the notices of committed changes to every server that acts on them.
// Shared (servers on one PostgreSQL database), they travel through the
// database and every server, this one included, acts on them as it hears
// them: in commit order, so that a socket's claim is always heard before a
// removal committed after it. Alone, this server acts on them right after
// each commit.
class relay {
 public:
  relay(bool shared, dispatcher act) : shared_(shared), act_(std::move(act)) {}

  // Inside the change's transaction: sent with its commit, and not at all
  // when it rolls back or runs again.
  void announce(store::database& db, const std::vector<notice>& notices) const;
  // Right after the commit.
  void committed(const std::vector<notice>& notices) const;
  // A notice heard from the database; one of no known form is ignored.
  void heard(std::string_view payload) const;
  bool shared() const { return shared_; }

  // Whether notices reach this server now: a shared server that hears none
  // misses other servers' changes and should take no connections.
  void set_hearing(std::function<bool()> hearing) { hearing_ = std::move(hearing); }
  bool hearing() const { return !shared_ || (hearing_ && hearing_()); }

 private:
  bool shared_;
  dispatcher act_;
  std::function<bool()> hearing_;
};

// What a request's change tells the servers, from what its context collected.
std::vector<notice> notices_of(const domain::context& c);

}  // namespace orbilo::cluster
