#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>

#include "domain/access.hpp"
#include "domain/context.hpp"

namespace orbilo::domain {

// The workspace as this member may see it: only visible projects, tasks,
// attachments and feed entries; personal tasks only for their creator.
nlohmann::json build_snapshot(context& c, const membership& m);

// The workspace `state` opens when none is named: the last one opened, else
// the user's first; a user left without any gets a fresh one.
std::int64_t default_space(context& c, std::int64_t user);

// Remembers the workspace the user opened last.
void remember_space(context& c, std::int64_t user, std::int64_t space);

}  // namespace orbilo::domain
