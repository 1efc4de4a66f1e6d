#pragma once
// What the shell hands WebView2 for one request to the app origin, built without any
// Win32 type so that the tests serve through it under wine.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/context.hpp"

namespace orbilo::shell {

struct resource_response {
  int status = 200;
  std::string reason;   // "OK"
  std::string headers;  // the raw header text WebView2 takes, one "Name: value" a line
  std::vector<std::uint8_t> body;
};

// The asset for `url` from the context's table with its headers, or 404 for an address
// that is not on the app origin (WebView2's filter should never hand one over).
resource_response answer_request(const app::app_context& app, std::string_view url);

}  // namespace orbilo::shell
