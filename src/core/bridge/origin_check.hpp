#pragma once

#include <string_view>

namespace orbilo::bridge {

// True when `url` is on exactly `origin`: the same scheme, host and port, compared whole.
// A prefix or a first label is not enough ("orbilo.localhost.evil.test" is another host),
// and user info or an explicit port make it another origin too.
bool is_on_origin(std::string_view url, std::string_view origin);

}  // namespace orbilo::bridge
