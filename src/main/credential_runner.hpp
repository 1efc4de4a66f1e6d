#pragma once

#include "core/bridge/commands.hpp"

namespace orbilo {

// The credential command against the platform's store, opened anew for every call.
bridge::credential_runner make_credential_runner();

}  // namespace orbilo
