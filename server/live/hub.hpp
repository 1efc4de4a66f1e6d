#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "live/protocol.hpp"
#include "settings.hpp"

namespace orbilo::live {

// A connection that can be handed messages from any thread.
class subscriber {
 public:
  virtual ~subscriber() = default;
  virtual void deliver(std::shared_ptr<const std::string> message) = 0;
};

// Who is connected and subscribed to what; publishes a workspace's changes.
class hub {
 public:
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
};

}  // namespace orbilo::live
