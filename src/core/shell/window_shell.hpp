#pragma once
// The one interface between the portable host and a platform's window shell.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/app/context.hpp"

namespace orbilo::shell {

// The answer to one page call: a JSON value that resolves or rejects the page's promise.
struct command_reply {
  bool ok = false;
  std::string json;
};

// Called on the main thread for each call the bridge let through; std::nullopt means the
// command is not known, which the shell reports to the page as such.
using command_handler = std::function<std::optional<command_reply>(std::string_view command, std::string_view args_json)>;

// Opens the context's window and runs the event loop until it is closed. Returns the
// shell's description of what went wrong when it cannot start or run.
std::optional<std::string> run(const app::app_context& context, const command_handler& commands);

}  // namespace orbilo::shell
