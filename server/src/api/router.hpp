#pragma once
#include "auth/keys.hpp"
#include "cluster/relay.hpp"
#include "domain/context.hpp"
#include "domain/access.hpp"
#include "domain/snapshot_cache.hpp"
#include "limits/registrations.hpp"
#include "limits/requests.hpp"
#include "limits/sign_in_guard.hpp"
#include "limits/stores.hpp"
#include <nlohmann/json.hpp>
#include <optional>
#include <memory>

#include "media/decode_queue.hpp"
#include "media/thumbnailer.hpp"
#include "net/http.hpp"
#include "settings.hpp"
#include "store/database.hpp"

namespace orbilo::git {
class service;
}

namespace orbilo::api {

struct prepared_input;

// Routes: POST /device/{action}, OPTIONS preflights for the allowed origins,
// GET /files/{id} for signed downloads.
class router : public net::http_handler {
 public:
  // Without `pictures`, photos are decoded by orbilo-thumbnailer beside this program.
  router(const settings& cfg, store::pool& pool, const auth::key_ring& keys, const cluster::relay* relay = nullptr,
         domain::live_access* live = nullptr, const git::service* git = nullptr,
         std::unique_ptr<media::thumbnailer> pictures = nullptr, limits::stores limits = limits::memory_stores());

  std::uint64_t body_limit(const std::string& method, const std::string& target,
                           const std::string& content_type) const override;
  void handle_async(net::http_request request, net::answer_callback done) override;
  // The same for a caller that may wait on its own thread (tests, fuzzing).
  net::http_response handle(const net::http_request& request);
  void stop() override { decodes_.stop(); }
  struct limit_sizes {
    std::size_t sign_ins;       // accounts and addresses with failed tries or recent sign-ins
    std::size_t registrations;  // addresses that made accounts within the hour
    std::size_t requests;       // addresses with requests not yet paid off
  };
  limit_sizes limit_size() const;
  domain::snapshot_cache::figures snapshot_figures() const { return snapshots_.size(); }
  // The workspace changed (here or on another server): its kept snapshot parts go.
  void forget_snapshots(std::int64_t space) { snapshots_.forget(space); }

 private:
  struct action_request;
  // Nothing when the answer comes later, through `finish`, from a decode thread.
  std::optional<net::http_response> run(const std::string& action, std::shared_ptr<const net::http_request> request,
                                        const net::answer_callback& finish);
  net::http_response prepare_and_commit(const action_request& a, const net::http_request& request);
  net::http_response commit(const action_request& a, const net::http_request& request, const prepared_input& ready);
  // The headers every answer gets, and its compression.
  net::http_response decorate(const net::http_request& request, net::http_response answer);
  net::http_response download(const net::http_request& request);
  net::http_response health();
  std::optional<std::int64_t> request_wait(const std::string& peer);
  void commit_change(domain::context& c, store::transaction& tx);
  void discard(domain::context& c);
  net::http_response oauth_callback(const std::string& provider, const net::http_request& request);
  bool origin_allowed(const std::string& origin) const;
  net::http_response committed_snapshot(domain::context& c, const domain::membership& m, const nlohmann::json& fields,
                                        bool brotli);

  const settings& cfg_;
  store::pool& pool_;
  const auth::key_ring& keys_;
  const cluster::relay* relay_;
  domain::live_access* live_;
  limits::stores limits_;
  limits::sign_in_guard sign_ins_;
  limits::registration_limit registrations_;
  limits::request_limit requests_;
  const git::service* git_;
  domain::snapshot_cache snapshots_;
  std::unique_ptr<media::thumbnailer> pictures_;
  // Last, so that its threads have ended before anything they use goes.
  media::decode_queue decodes_{media::decodes_at_once, media::decodes_waiting};
};

}  // namespace orbilo::api
