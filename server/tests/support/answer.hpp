#pragma once
#include "net/answer_text.hpp"

namespace orbilo::testing {

// The router's answer with its whole body in `body`, as a client reads it.
inline net::http_response as_text(net::http_response r) {
  r.body = net::answer_text(r).value_or("(not Brotli)");
  r.shared_body.reset();
  r.shared_plain_size = 0;
  return r;
}

}  // namespace orbilo::testing
