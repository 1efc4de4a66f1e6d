#pragma once
// The host's command table: the page may call exactly these commands.

#include <optional>
#include <string_view>

#include "core/shell/window_shell.hpp"

namespace orbilo::bridge {

class command_table {
 public:
  // std::nullopt for a command that is not in the table.
  std::optional<shell::command_reply> dispatch(std::string_view command, std::string_view args_json);
};

}  // namespace orbilo::bridge
