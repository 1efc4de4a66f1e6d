#include "core/bridge/commands.hpp"

namespace orbilo::bridge {

std::optional<shell::command_reply> command_table::dispatch(std::string_view, std::string_view) {
  return std::nullopt;
}

}  // namespace orbilo::bridge
