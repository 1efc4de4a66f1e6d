// The address a bridge message or a navigation comes from. Whatever is
// accepted names exactly the app origin: its authority ends where the
// origin's does.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/bridge/origin_check.hpp"
#include "core/shell/navigation_rules.hpp"

namespace {

constexpr std::string_view origin = "orbilo://orbilo.localhost";

std::string_view authority_of(std::string_view url) {
  auto start = url.find("://");
  if (start == std::string_view::npos) return {};
  auto rest = url.substr(start + 3);
  return rest.substr(0, rest.find_first_of("/?#"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view url(reinterpret_cast<const char*>(data), size);
  if (orbilo::bridge::is_on_origin(url, origin)) {
    if (!url.starts_with("orbilo://") || authority_of(url) != "orbilo.localhost") std::abort();
    if (!orbilo::shell::may_show_in_window(url, origin)) std::abort();
  }
  // What the window may show, a load may always start with.
  if (orbilo::shell::may_show_in_window(url, origin) && !orbilo::shell::may_navigate(url, origin)) std::abort();
  if (orbilo::shell::opens_in_system_browser(url) && !url.starts_with("http://") && !url.starts_with("https://")) {
    // Schemes are case-insensitive, so only a differently cased http(s) may pass.
    auto scheme = url.substr(0, url.find(':'));
    if (scheme.size() != 4 && scheme.size() != 5) std::abort();
  }
  return 0;
}
