#include "git/service.hpp"

#include <nlohmann/json.hpp>

#include "domain/context.hpp"

namespace orbilo::git {
namespace {

using nlohmann::json;
constexpr std::int64_t state_lifetime = 15 * 60;
constexpr std::int64_t renew_margin = 120;

}  // namespace

service::service(const settings& cfg, const auth::key_ring& keys)
    : cfg_(cfg), keys_(keys), http_(cfg.git_ca_file, std::chrono::seconds(cfg.git_timeout_seconds)) {
  if (cfg.github_configured()) github_ = make_github(cfg, http_);
  if (cfg.gitlab_configured()) gitlab_ = make_gitlab(cfg, http_);
}

const provider* service::find(const std::string& id) const {
  if (id == "github") return github_.get();
  if (id == "gitlab") return gitlab_.get();
  return nullptr;
}

std::vector<std::string> service::configured() const {
  std::vector<std::string> out;
  if (github_) out.push_back("github");
  if (gitlab_) out.push_back("gitlab");
  return out;
}

std::string service::callback_address(const std::string& provider) const {
  return cfg_.public_url + "/api/oauth/" + provider + "/callback";
}

namespace {

// The renewal locks of the workspaces' connections, one number each.
constexpr std::int64_t renewal_locks = std::int64_t{0x6f72} << 48;

std::int64_t renewal_lock(std::int64_t space, const std::string& provider) {
  return renewal_locks + space * 2 + (provider == "gitlab" ? 1 : 0);
}

}  // namespace

std::optional<service::stored_connection> service::read_connection(store::database& db, std::int64_t space,
                                                                   const std::string& provider) const {
  store::transaction tx(db, false);
  auto row = db.query("SELECT tokens, account FROM git_connections WHERE space = ? AND provider = ?", space, provider);
  if (!row.step()) return std::nullopt;
  auto opened = auth::open_sealed(*keys_.now(), row.text(0));
  if (!opened) return std::nullopt;
  auto j = json::parse(*opened, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  return stored_connection{{j.value("access", ""), j.value("refresh", ""), j.value("expires", std::int64_t{0})},
                           row.text(1)};
}

std::optional<tokens> service::tokens_for(store::database& db, std::int64_t space, const std::string& provider,
                                          std::int64_t now) const {
  auto stale = [&](const tokens& t) { return t.expires_at != 0 && t.expires_at - renew_margin < now && !t.refresh.empty(); };
  auto found = read_connection(db, space, provider);
  if (!found || !stale(found->tokens)) return found ? std::optional(found->tokens) : std::nullopt;
  std::lock_guard lock(renewing_);
  auto key = renewal_lock(space, provider);
  db.lock(key);
  struct release {
    store::database& db;
    std::int64_t key;
    ~release() {
      try {
        db.unlock(key);
      } catch (...) {
      }
    }
  } held{db, key};
  // Read again under the lock: another server may have renewed them meanwhile.
  found = read_connection(db, space, provider);
  if (!found || !stale(found->tokens)) return found ? std::optional(found->tokens) : std::nullopt;
  auto* p = find(provider);
  if (!p) return std::nullopt;
  auto t = p->refresh(found->tokens, callback_address(provider));
  store::retry_conflicts([&] {
    store::transaction tx(db, true);
    store_tokens(db, space, provider, t, found->account, now);
    tx.commit();
  });
  return t;
}

void service::store_tokens(store::database& db, std::int64_t space, const std::string& provider, const tokens& t,
                           const std::string& account, std::int64_t now) const {
  json plain{{"access", t.access}, {"refresh", t.refresh}, {"expires", t.expires_at}};
  db.run("INSERT INTO git_connections(space, provider, tokens, account, created_at) VALUES (?, ?, ?, ?, ?) "
         "ON CONFLICT(space, provider) DO UPDATE SET tokens = excluded.tokens, account = excluded.account",
         space, provider, auth::seal(*keys_.now(), plain.dump()), account, domain::iso_time(now));
}

std::string service::make_state(store::database& db, std::int64_t space, std::int64_t user,
                                const std::string& provider, std::int64_t now) const {
  auto nonce = auth::random_token(16);
  auto expires = now + state_lifetime;
  db.run("DELETE FROM oauth_states WHERE expires_at <= ?", now);
  db.run("INSERT INTO oauth_states(nonce, expires_at) VALUES (?, ?)", nonce, expires);
  json value{{"space", space}, {"user", user}, {"provider", provider}, {"expires", expires}, {"nonce", nonce}};
  return auth::seal(*keys_.now(), value.dump());
}

std::optional<service::state_value> service::take_state(store::database& db, const std::string& state,
                                                         const std::string& provider, std::int64_t now) const {
  auto opened = auth::open_sealed(*keys_.now(), state);
  if (!opened) return std::nullopt;
  auto j = json::parse(*opened, nullptr, false);
  if (!j.is_object() || j.value("provider", "") != provider || j.value("expires", std::int64_t{0}) <= now)
    return std::nullopt;
  auto nonce = j.value("nonce", "");
  if (nonce.empty()) return std::nullopt;
  store::transaction tx(db, true);
  db.run("DELETE FROM oauth_states WHERE nonce = ? AND expires_at > ?", nonce, now);
  if (db.changes() == 0) return std::nullopt;
  tx.commit();
  return state_value{j.value("space", std::int64_t{0}), j.value("user", std::int64_t{0})};
}

std::string service::marker(const std::string& idempotency) const {
  return "orbilo-sync:" + auth::hex(auth::sign(*keys_.now(), "git-marker:" + idempotency)).substr(0, 24);
}

}  // namespace orbilo::git
