#include "auth/sessions.hpp"

#include <charconv>
#include <vector>

#include "domain/context.hpp"

namespace orbilo::auth {
namespace {

std::string issue_refresh(store::database& db, std::int64_t session) {
  auto token = random_token();
  db.run("INSERT INTO refresh_tokens(hash, session) VALUES (?, ?)", hash_token(token), session);
  return token;
}

std::optional<std::int64_t> parse_int(std::string_view text) {
  std::int64_t v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
  return v;
}

}  // namespace

std::string make_access(const keys& k, std::int64_t user, std::int64_t session, std::int64_t expires) {
  auto payload = std::to_string(user) + ":" + std::to_string(session) + ":" + std::to_string(expires);
  return base64url(payload) + "." + base64url(sign(k, payload));
}

token_pair open_session(store::database& db, const keys& k, std::int64_t user, const std::string& device,
                        std::int64_t now, int access_ttl) {
  auto stamp = domain::iso_time(now);
  auto session = db.insert("INSERT INTO sessions(user, name, created_at, updated_at) VALUES (?, ?, ?, ?)", user, device, stamp, stamp);
  return {make_access(k, user, session, now + access_ttl), issue_refresh(db, session)};
}

std::optional<token_pair> rotate_session(store::database& db, const keys& k, const std::string& refresh,
                                         std::int64_t now, int access_ttl, std::vector<std::int64_t>* ended) {
  auto row = db.query(
      "SELECT r.session, r.retired, s.user FROM refresh_tokens r JOIN sessions s ON s.id = r.session WHERE r.hash = ?",
      hash_token(refresh));
  if (!row.step()) return std::nullopt;
  auto session = row.int64(0);
  auto user = row.int64(2);
  if (row.int64(1)) {
    end_session(db, session);
    if (ended) ended->push_back(session);
    return std::nullopt;
  }
  db.run("UPDATE refresh_tokens SET retired = 1 WHERE hash = ?", hash_token(refresh));
  db.run("UPDATE sessions SET updated_at = ? WHERE id = ?", domain::iso_time(now), session);
  return token_pair{make_access(k, user, session, now + access_ttl), issue_refresh(db, session)};
}

std::optional<principal> read_access(const keys& k, std::string_view access, std::int64_t now) {
  auto dot = access.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  auto payload = from_base64url(access.substr(0, dot));
  auto mac = from_base64url(access.substr(dot + 1));
  if (!payload || !mac || !signed_by(k, *payload, *mac)) return std::nullopt;
  std::vector<std::int64_t> parts;
  std::string_view rest = *payload;
  while (true) {
    auto colon = rest.find(':');
    auto v = parse_int(rest.substr(0, colon));
    if (!v) return std::nullopt;
    parts.push_back(*v);
    if (colon == std::string_view::npos) break;
    rest = rest.substr(colon + 1);
  }
  if (parts.size() != 3 || parts[2] <= now) return std::nullopt;
  return principal{parts[0], parts[1]};
}

std::optional<principal> check_access(store::database& db, const keys& k, const std::string& access,
                                      std::int64_t now) {
  auto who = read_access(k, access, now);
  if (!who) return std::nullopt;
  // A revoked or signed-out session stops its access tokens at once.
  if (!db.scalar("SELECT 1 FROM sessions WHERE id = ? AND user = ?", who->session, who->user)) return std::nullopt;
  return who;
}

void end_session(store::database& db, std::int64_t session) { db.run("DELETE FROM sessions WHERE id = ?", session); }

void end_all_sessions(store::database& db, std::int64_t user) {
  db.run("DELETE FROM sessions WHERE user = ?", user);
}

}  // namespace orbilo::auth
