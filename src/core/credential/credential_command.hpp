#pragma once
// The one bridge command of the host: reads, stores or deletes the refresh token.

#include <memory>
#include <optional>
#include <string>

namespace orbilo::credential {

class credential_store;

// On success `text` is the command's result (the token, or the empty string);
// on failure it is the error text the page sees.
struct command_outcome {
  bool ok = false;
  std::string text;
};

// `value` is UTF-8: std::nullopt reads, the empty string deletes, anything else stores.
command_outcome run_credential_command(credential_store& store, const std::optional<std::string>& value);

// The operating system's store; defined by the platform backend that is built.
std::unique_ptr<credential_store> make_platform_store();

}  // namespace orbilo::credential
