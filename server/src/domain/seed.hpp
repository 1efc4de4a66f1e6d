#pragma once
#include <string>

#include "domain/context.hpp"

namespace orbilo::domain {

// Fills the demo workspaces once (a second run changes nothing) and returns
// the text that lists the demo accounts.
std::string seed_demo(context& c, const std::string& password);

}  // namespace orbilo::domain
