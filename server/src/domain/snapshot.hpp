#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>

#include "domain/access.hpp"
#include "domain/context.hpp"
#include "domain/json_writer.hpp"
#include "domain/snapshot_view.hpp"

namespace orbilo::domain {

// A snapshot is written in two parts. The workspace part (projects, members,
// tasks, feed and the server's settings) is the same for every reader with the
// same view; it opens the object and leaves it open. The reader part (`space`
// with the reader's role, `me`, `spaces` and the keys of `extra`) goes on
// inside that object and closes it.
void write_workspace_part(context& c, const snapshot_view& view, json_writer& w);
void write_reader_part(context& c, const membership& m, const nlohmann::json& extra, json_writer& w);

// The workspace as this member may see it, as JSON text: only visible
// projects, tasks, attachments and feed entries; personal tasks only for
// their creator. The keys of `extra` are added to it.
std::string write_snapshot(context& c, const membership& m, const nlohmann::json& extra = nlohmann::json::object());

// The workspace `state` opens when none is named: the last one opened, else
// the user's first; a user left without any gets a fresh one.
std::int64_t default_space(context& c, std::int64_t user);

// Remembers the workspace the user opened last.
void remember_space(context& c, std::int64_t user, std::int64_t space);

}  // namespace orbilo::domain
