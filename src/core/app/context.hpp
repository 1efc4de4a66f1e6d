#pragma once
// The fixed application context the host hands to the window shell.

#include <string>
#include <string_view>
#include <vector>

#include "core/app/origin.hpp"
#include "core/assets/asset_table.hpp"
#include "core/shell/permission_rules.hpp"

namespace orbilo::app {

struct version {
  int major = 0, minor = 0, patch = 0;
  std::string to_string() const;
};

struct identity {
  std::string product_name;
  version product_version;
  std::string identifier;
  std::string package_name;
  std::string authors;
  std::string description;
};

struct size {
  int width = 0, height = 0;
  friend bool operator==(const size&, const size&) = default;
};

// Settings left out here keep the window shell's defaults.
struct window_config {
  std::string label;
  std::string title;
  std::string url;  // relative to the app origin
  size inner_size;
  size min_inner_size;
  bool resizable = true;
  bool keyboard_zoom = false;  // page zoom with Ctrl and plus, minus or 0
};

// The page's one command reaches the shell as the command table it is handed, so the
// context carries no list of command names. The permission list is all the page may have
// of the platform beyond the web: the shells refuse every other request.
struct app_context {
  identity id;
  std::vector<window_config> windows;
  std::string content_policy;
  std::vector<shell::permission_grant> permissions;
  const assets::asset_table* assets = nullptr;
};

inline constexpr std::string_view main_window_label = "main";
inline constexpr std::string_view credential_command_name = "quil_credential";

// The policy before the served form merges the script hashes into it. The page
// connects to the device API origin and its live channel only (and to the
// bridge's own sources) and opens no frames, so an injected script can neither
// send the refresh token elsewhere nor reach the bridge from a child frame. An
// origin that is not a plain https origin adds nothing.
std::string content_policy_for(std::string_view device_api_origin, std::string_view bridge = bridge_sources);

// The device API origin the embedded client was built for.
std::string_view built_device_api_origin();

app_context build_context(const assets::asset_table& assets);

}  // namespace orbilo::app
