#include "core/app/context.hpp"

namespace orbilo::app {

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
  ctx.content_policy = std::string(content_policy);
  // The shell's default sets of its built-in features, nothing more. The client calls none.
  ctx.permissions.push_back({std::string(main_window_label),
                             {"core:app:default", "core:event:default", "core:window:default",
                              "core:webview:default", "core:path:default", "core:image:default",
                              "core:resources:default", "core:menu:default", "core:tray:default"}});
  ctx.assets = &assets;
  ctx.commands = {std::string(credential_command_name)};
  return ctx;
}

}  // namespace orbilo::app
