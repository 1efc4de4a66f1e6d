/*
 * The returned runner makes a platform store for each call and answers with a failed outcome when
 * it gets none.
 */
#include "core/credential/credential_store.hpp"
#include "main/credential_runner.hpp"

namespace orbilo {

bridge::credential_runner make_credential_runner() {
  return [](const std::optional<std::string>& value) -> credential::command_outcome {
    auto store = credential::make_platform_store();
    if (!store) return {false, "OS credential store unavailable"};
    return credential::run_credential_command(*store, value);
  };
}

}  // namespace orbilo
