#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "domain/context.hpp"
#include "live/protocol.hpp"
#include "settings.hpp"

namespace orbilo::live {

// A connection that can be handed messages from any thread.
class subscriber {
 public:
  virtual ~subscriber() = default;
  virtual void deliver(std::shared_ptr<const std::string> message) = 0;
  // Closes the connection with the protocol's code, from any thread.
  virtual void end(refusal why) = 0;
};

// Who is connected and subscribed to what; publishes a workspace's changes
// and closes connections whose user lost access.
class hub : public domain::live_access {
 public:
  // Claims a socket may collect; past this it is closed, so no connection
  // grows the hub without bound.
  static constexpr std::size_t max_claims_per_socket = 256;

  explicit hub(const settings& cfg);

  credentials creds() const { return {cfg_.live_key, cfg_.live_secret}; }
  // Browsers always name the page's origin; other clients send none.
  bool origin_allowed(const std::string& origin) const;

  // Counts a new connection from `peer`, or says why it is refused.
  std::optional<refusal> admit(const std::string& peer);
  void leave(const std::string& peer);

  void join(const std::string& channel, const std::shared_ptr<subscriber>& who);
  void part(const std::string& channel, const subscriber* who);

  // "changed" to every subscriber of the workspace's channel.
  void publish(std::int64_t space);
  // After notices may have been missed: "changed" on every channel, then every
  // connection is asked to come back at once, so that its signatures are
  // checked against who is a member now.
  void catch_up();

  // Ties an open connection to its socket id, so claims and drops can reach it.
  void attach(const std::string& socket_id, const std::shared_ptr<subscriber>& who);
  void detach(const std::string& socket_id);

  void claim(const std::string& socket_id, std::int64_t user, std::int64_t session, std::int64_t space) override;
  // Workspace removal: reconnecting lets the client's other channels resume,
  // while the removed one is refused its new signature.
  void drop_member(std::int64_t space, std::int64_t user) override;
  // Signed out or revoked: closed for good.
  void drop_user(std::int64_t user) override;
  void drop_session(std::int64_t session) override;

  std::size_t connections() const;

 private:
  const settings& cfg_;
  mutable std::mutex mutex_;
  std::size_t total_ = 0;
  std::map<std::string, std::size_t> per_peer_;
  // The address identifies a subscriber without locking its weak pointer: a
  // lock taken under the mutex could end up destroying the session there.
  struct member {
    const subscriber* id;
    std::weak_ptr<subscriber> ref;
  };
  std::map<std::string, std::vector<member>> channels_;

  struct claim_record {
    std::int64_t user, session, space;
  };
  struct socket_entry {
    std::weak_ptr<subscriber> ref;
    // Every claim counts, not only the last: another account claiming the
    // same socket id must not shield it from its own user's sign-out.
    std::vector<claim_record> claims;
  };
  std::map<std::string, socket_entry> sockets_;

  template <class Match>
  void end_where(Match match, const refusal& why);
};

}  // namespace orbilo::live
