#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "auth/keys.hpp"
#include "git/provider.hpp"
#include "net/https_client.hpp"
#include "settings.hpp"
#include "store/database.hpp"

namespace orbilo::git {

// The providers this server is set up for and the workspaces' connections
// to them. Tokens are kept sealed with the server key.
class service {
 public:
  service(const settings& cfg, const auth::key_ring& keys);

  const provider* find(const std::string& id) const;  // null unless configured
  std::vector<std::string> configured() const;
  std::string callback_address(const std::string& provider) const;

  // A usable token of the workspace's connection, renewed (and stored) when
  // it is about to end; none when the workspace is not connected.
  std::optional<tokens> tokens_for(store::database& db, std::int64_t space, const std::string& provider,
                                   std::int64_t now) const;
  void store_tokens(store::database& db, std::int64_t space, const std::string& provider, const tokens& t,
                    const std::string& account, std::int64_t now) const;

  // The signed, expiring value that names the workspace an authorization is
  // for. Its nonce is recorded, so that it connects at most once: whoever
  // sees a used callback address cannot bind the workspace again.
  std::string make_state(store::database& db, std::int64_t space, std::int64_t user, const std::string& provider,
                         std::int64_t now) const;
  struct state_value {
    std::int64_t space = 0;
    std::int64_t user = 0;
  };
  // Opens the state and uses up its nonce (in its own write transaction);
  // nothing when it is forged, expired, for another provider or used.
  std::optional<state_value> take_state(store::database& db, const std::string& state, const std::string& provider,
                                        std::int64_t now) const;

  // A marker unique to this server and change, put into posted issues so
  // that a post whose answer was lost can be found again. Made with the key
  // in use, so it is kept with the job before the post is sent.
  std::string marker(const std::string& idempotency) const;


 private:
  struct stored_connection {
    git::tokens tokens;
    std::string account;
  };
  std::optional<stored_connection> read_connection(store::database& db, std::int64_t space,
                                                   const std::string& provider) const;

  const settings& cfg_;
  const auth::key_ring& keys_;
  net::https_client http_;
  std::unique_ptr<provider> github_;
  std::unique_ptr<provider> gitlab_;
  // A renewal uses up the refresh token, so two at once would lose the
  // connection: this server's threads take turns here, and every server's
  // under the connection's lock in the database.
  mutable std::mutex renewing_;
};

}  // namespace orbilo::git
