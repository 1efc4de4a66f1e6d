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
  ctx.assets = &assets;
  return ctx;
}

}  // namespace orbilo::app
