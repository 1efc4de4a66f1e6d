#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auth/keys.hpp"
#include "store/database.hpp"

namespace orbilo::auth {

struct token_pair {
  std::string access;
  std::string refresh;
};

struct principal {
  std::int64_t user;
  std::int64_t session;
};

// Device sessions. A refresh token is stored only as its hash and is good
// for one exchange; presenting a retired one again means it leaked, so the
// whole device session ends.
token_pair open_session(store::database& db, const keys& k, std::int64_t user, const std::string& device,
                        std::int64_t now, int access_ttl);
// A session ended for reuse has its id put in `ended`, when given.
std::optional<token_pair> rotate_session(store::database& db, const keys& k, const std::string& refresh,
                                         std::int64_t now, int access_ttl, std::vector<std::int64_t>* ended = nullptr);
// The signed, unexpired principal an access token names; the session may since have ended.
std::optional<principal> read_access(const keys& k, std::string_view access, std::int64_t now);
std::optional<principal> check_access(store::database& db, const keys& k, const std::string& access,
                                      std::int64_t now);
void end_session(store::database& db, std::int64_t session);
void end_all_sessions(store::database& db, std::int64_t user);

std::string make_access(const keys& k, std::int64_t user, std::int64_t session, std::int64_t expires);

}  // namespace orbilo::auth
