#pragma once

#include <webkit2/webkit2.h>

#include "core/app/context.hpp"

namespace orbilo::shell {

// Answers every request for the app scheme from the asset table, each on a worker thread.
void install_app_scheme(WebKitWebContext* context, const app::app_context& app);

}  // namespace orbilo::shell
