#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "limits/store.hpp"

namespace orbilo::limits {

// One address's requests as a token bucket in one number (the generic cell
// rate algorithm): `due` is when the bucket would be full again.
struct request_pace {
  std::int64_t due = 0;   // microseconds
  std::int64_t last = 0;  // the same: a full bucket need not be kept
};

struct request_rule {
  std::int64_t interval = 0;   // microseconds each request uses up
  std::int64_t tolerance = 0;  // how far `due` may run ahead of now: the burst
};

// `per_second` requests on average with bursts of `burst` at once; a rate of
// 0 is no limit.
request_rule request_rule_for(std::int64_t per_second, std::int64_t burst);

struct admission {
  request_pace next;                  // kept whether or not the request passes
  std::optional<std::int64_t> wait;   // refused: microseconds until the next one passes
};
admission admit(const std::optional<request_pace>& before, std::int64_t now, const request_rule& rule);

// The fair share of one address: past it, requests are refused with a wait
// until the next one passes, so that one address cannot slow everybody else.
class request_limit {
 public:
  request_limit(store<request_pace>& kept, request_rule rule) : kept_(kept), rule_(rule) {}
  // Microseconds to wait when the request is refused, or nothing.
  std::optional<std::int64_t> take(const std::string& peer, std::int64_t now);

 private:
  store<request_pace>& kept_;
  request_rule rule_;
};

}  // namespace orbilo::limits
