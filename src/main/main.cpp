// The Orbilo host: builds the fixed application context, then hands it to the window shell.

#include <cstdio>
#include <optional>
#include <string>

#include "core/app/big_stack_thread.hpp"
#include "core/app/context.hpp"
#include "core/assets/asset_table.hpp"
#include "core/bridge/commands.hpp"
#include "core/shell/window_shell.hpp"
#include "main/credential_runner.hpp"

namespace {

// The exit status for each failure that main reports.
constexpr int startup_failure = 101;

std::optional<std::string> check_context(const orbilo::app::app_context& ctx) {
  if (!ctx.assets || !ctx.assets->find("/index.html")) return "the asset table holds no /index.html";
  return std::nullopt;
}

}  // namespace

int main() {
  std::optional<orbilo::app::app_context> context;
  std::optional<std::string> context_error;
  // The lambda writes to main's locals by reference, so it must have finished before they are read
  // below.
  const auto thread_error = orbilo::app::run_on_thread(orbilo::app::context_stack_size, [&] {
    context = orbilo::app::build_context(orbilo::assets::embedded_assets());
    context_error = check_context(*context);
  });
  // Must be tested before context_error: if the thread never ran, context_error is empty too and
  // would read as success, and run would then dereference an empty context.
  if (thread_error) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", thread_error->c_str());
    return startup_failure;
  }
  if (context_error) {
    std::fprintf(stderr, "the generated application context failed during creation: %s\n", context_error->c_str());
    return startup_failure;
  }

  // The handler below holds this table by reference, so it has to outlive run, which lasts until
  // the window closes.
  const orbilo::bridge::command_table commands(orbilo::make_credential_runner());
  if (auto error = orbilo::shell::run(*context, [&](std::string_view name, std::string_view args) {
        return commands.dispatch(name, args);
      })) {
    std::fprintf(stderr, "Unable to start Orbilo: %s\n", error->c_str());
    return startup_failure;
  }
  return 0;
}
