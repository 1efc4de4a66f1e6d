#pragma once
// The host's command table: the page may call exactly these commands.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/credential/credential_command.hpp"
#include "core/shell/window_shell.hpp"

namespace orbilo::bridge {

// Runs the credential command against the platform's store.
using credential_runner = std::function<credential::command_outcome(const std::optional<std::string>& value)>;

// The `value` argument of the credential command: std::nullopt reads, a string stores or
// deletes. Any other JSON type is the returned argument error.
struct argument_error {
  std::string message;
};
std::variant<std::optional<std::string>, argument_error> decode_credential_value(std::string_view args_json);

class command_table {
 public:
  explicit command_table(credential_runner credential) : credential_(std::move(credential)) {}

  // std::nullopt for a command that is not in the table.
  std::optional<shell::command_reply> dispatch(std::string_view command, std::string_view args_json) const;

 private:
  credential_runner credential_;
};

// The bridge's answer to a command that is not in the table.
std::string unknown_command_message(std::string_view command);

}  // namespace orbilo::bridge
