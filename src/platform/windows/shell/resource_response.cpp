#include "platform/windows/shell/resource_response.hpp"

#include "core/app/origin.hpp"
#include "core/assets/serve.hpp"
#include "core/bridge/origin_check.hpp"

namespace orbilo::shell {

resource_response answer_request(const app::app_context& app, std::string_view url) {
  if (!bridge::is_on_origin(url, app::windows_app_origin)) return {404, "Not Found", "", {}};
  auto served = assets::serve(*app.assets, url, {.app_origin = app::windows_app_origin, .policy = app.content_policy});
  resource_response out{served.status, served.status == 200 ? "OK" : "Not Found", "", std::move(served.body)};
  out.headers = "Content-Type: " + served.content_type;
  for (const auto& [name, value] : served.headers) out.headers += "\r\n" + name + ": " + value;
  return out;
}

}  // namespace orbilo::shell
