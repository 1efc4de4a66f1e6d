#pragma once
// What the tests do to the keyring behind the host's back: lock and unlock the
// default collection, and run Debian's secret-tool.

#include <string>
#include <vector>

namespace orbilo::credential::testing {

// The mode tests/credential/with-keyring.sh runs us in, or "" outside it.
std::string keyring_mode();

bool lock_default_collection();
// Unlocks without a prompt, with the throwaway password of the test keyring.
bool unlock_default_collection();

// Runs secret-tool with `args` (shell words), feeding `input`; returns its output.
std::string secret_tool(const std::string& args, const std::string& input = {});

}  // namespace orbilo::credential::testing
