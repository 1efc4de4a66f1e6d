// Linked only into a build without a credential store backend for its platform.
#include "main/credential_runner.hpp"

namespace orbilo {

bridge::credential_runner make_credential_runner() {
  return [](const std::optional<std::string>&) -> credential::command_outcome {
    return {false, "OS credential store unavailable"};
  };
}

}  // namespace orbilo
