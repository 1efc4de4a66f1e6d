#pragma once
#include "auth/crypto.hpp"
#include "auth/throttle.hpp"
#include "domain/context.hpp"
#include "domain/access.hpp"
#include "domain/snapshot_cache.hpp"
#include <nlohmann/json.hpp>
#include <optional>
#include "net/compressed_cache.hpp"
#include "net/http.hpp"
#include "settings.hpp"
#include "store/database.hpp"

namespace orbilo::git {
class service;
}

namespace orbilo::api {

// Routes: POST /device/{action}, OPTIONS preflights for the allowed origins,
// GET /files/{id} for signed downloads.
class router : public net::http_handler {
 public:
  router(const settings& cfg, store::pool& pool, const auth::key& key, domain::change_notifier notify = {},
         domain::live_access* live = nullptr, const git::service* git = nullptr);

  std::uint64_t body_limit(const std::string& method, const std::string& target,
                           const std::string& content_type) const override;
  net::http_response handle(const net::http_request& request) override;
  auth::login_throttle::sizes throttle_size() const { return throttle_.size(); }

 private:
  net::http_response run(const std::string& action, const net::http_request& request);
  net::http_response download(const net::http_request& request);
  void end_live_access(const domain::context& c);
  net::http_response oauth_callback(const std::string& provider, const net::http_request& request);
  bool origin_allowed(const std::string& origin) const;
  std::string snapshot(domain::context& c, const domain::membership& m, const nlohmann::json& fields,
                       std::optional<std::uint64_t> version);
  std::string committed_snapshot(domain::context& c, const domain::membership& m, const nlohmann::json& fields);

  const settings& cfg_;
  store::pool& pool_;
  const auth::key& key_;
  domain::change_notifier notify_;
  domain::live_access* live_;
  auth::login_throttle throttle_;
  const git::service* git_;
  // Room for the compressed snapshots of a few dozen busy workspaces.
  net::compressed_cache packed_{32 * 1024 * 1024};
  domain::snapshot_cache snapshots_;
};

}  // namespace orbilo::api
