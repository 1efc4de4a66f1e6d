#include "core/app/context.hpp"

#include "core/app/origin.hpp"

#include <algorithm>

// Set by the build to the origin the client was built for; the same default as the client's.
#ifndef ORBILO_DEVICE_API_ORIGIN
#define ORBILO_DEVICE_API_ORIGIN "https://localhost:8443"
#endif

namespace orbilo::app {
namespace {

// "https://" and a host with an optional port, nothing a policy would read as
// another source or directive.
bool plain_https_origin(std::string_view origin) {
  constexpr std::string_view scheme = "https://";
  if (!origin.starts_with(scheme) || origin.size() == scheme.size()) return false;
  return std::all_of(origin.begin() + scheme.size(), origin.end(), [](char c) {
    // Space, ";", "/" and "*" are missing from this set, so an origin can neither add a source nor
    // begin a directive. The brackets admit IPv6 hosts.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == ':' || c == '[' || c == ']';
  });
}

}  // namespace

std::string content_policy_for(std::string_view device_api_origin, std::string_view bridge) {
  std::string connect = "connect-src 'self'";
  if (!bridge.empty()) {
    connect += ' ';
    connect += bridge;
  }
  if (plain_https_origin(device_api_origin)) {
    auto host = device_api_origin.substr(std::string_view("https://").size());
    // Appended piece by piece: GCC 12 reports a false -Wrestrict for a literal + std::string chain.
    connect.append(" ").append(device_api_origin).append(" wss://").append(host);
  }
  return "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; font-src 'self' data:; " +
         connect + "; frame-src 'none'; child-src 'none'";
}

std::string_view built_device_api_origin() { return ORBILO_DEVICE_API_ORIGIN; }

std::string version::to_string() const {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

app_context build_context(const assets::asset_table& assets) {
  app_context ctx;
  ctx.id = {
      .product_name = "Orbilo",
      .product_version = {0, 1, 0},
      .identifier = "com.corvane.quil",
      .package_name = "orbilo",
      .authors = "",
      .description = "",
  };
  ctx.windows.push_back({
      .label = std::string(main_window_label),
      .title = "Orbilo",
      .url = "index.html",
      .inner_size = {1360, 880},
      .min_inner_size = {390, 620},
      .resizable = true,
      .keyboard_zoom = false,
  });
  ctx.content_policy = content_policy_for(built_device_api_origin());
  ctx.permissions = shell::host_permissions(app_origin);
  ctx.assets = &assets;
  return ctx;
}

}  // namespace orbilo::app
