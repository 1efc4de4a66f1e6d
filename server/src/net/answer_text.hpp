#pragma once
#include <optional>
#include <string>

#include "net/http.hpp"

namespace orbilo::net {

// The whole body of an answer as it goes out, its shared part decoded where it
// is sent decoded; nothing when those bytes are not Brotli. For callers that
// take the router's answer without a connection (tests, the fuzz harness).
std::optional<std::string> answer_text(const http_response& r);

}  // namespace orbilo::net
