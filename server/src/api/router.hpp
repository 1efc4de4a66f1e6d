#pragma once
#include "auth/crypto.hpp"
#include "domain/context.hpp"
#include "domain/access.hpp"
#include "domain/snapshot_cache.hpp"
#include "limits/registrations.hpp"
#include "limits/requests.hpp"
#include "limits/sign_in_guard.hpp"
#include "limits/stores.hpp"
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
         domain::live_access* live = nullptr, const git::service* git = nullptr,
         limits::stores limits = limits::memory_stores());

  std::uint64_t body_limit(const std::string& method, const std::string& target,
                           const std::string& content_type) const override;
  net::http_response handle(const net::http_request& request) override;
  struct limit_sizes {
    std::size_t sign_ins;       // accounts and addresses with failed tries or recent sign-ins
    std::size_t registrations;  // addresses that made accounts within the hour
    std::size_t requests;       // addresses with requests not yet paid off
  };
  limit_sizes limit_size() const;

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
  limits::stores limits_;
  limits::sign_in_guard sign_ins_;
  limits::registration_limit registrations_;
  limits::request_limit requests_;
  const git::service* git_;
  // Room for the compressed snapshots of a few dozen busy workspaces.
  net::compressed_cache packed_{32 * 1024 * 1024};
  domain::snapshot_cache snapshots_;
};

}  // namespace orbilo::api
