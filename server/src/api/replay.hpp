#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "api/multipart.hpp"
#include "store/database.hpp"

namespace orbilo::api {

// A browser sends a POST again by itself when its kept-alive connection closed
// before any byte of the answer came back, although the server may have saved
// the action already. The client names each attempt of a change with a
// request id; the same change seen again under the same id for the same
// account answers as it did the first time instead of running again, and
// anything else under a used id is refused.

enum class request_id_check { absent, valid, invalid };
request_id_check check_request_id(const std::string& header);

// What a re-sent change gets of its first answer.
enum class kept_form {
  none,    // token hand-outs and answers that carry secrets; reads need no replay
  whole,   // the answer's own fields (a snapshot is always written afresh)
  afresh,  // only that the change was made: its answer is a list that goes stale
};
kept_form keeps_answer(const std::string& action);

// Names a request's body, workspace included, so that a used id is answered
// again only for the very same change. A form's boundary is left out: a
// re-sent form gets a new one.
std::string request_digest(const nlohmann::json& body, const std::vector<form_part>& files);

struct kept_answer {
  std::string action;
  std::optional<std::int64_t> space;  // answered as a snapshot of this workspace
  std::string fields;                 // the action's own answer fields, as JSON
  std::string digest;                 // of the request it answered
};

// Each reads and writes inside the caller's write transaction.
std::optional<kept_answer> find_answer(store::database& db, std::int64_t user, const std::string& id,
                                       std::int64_t now);
// Also clears answers past their keeping time, so the table stays small.
void keep_answer(store::database& db, std::int64_t user, const std::string& id, const kept_answer& answer,
                 std::int64_t now);

// Answers larger than this are not kept; the change then runs again on a re-send.
constexpr std::size_t kept_answer_max_bytes = 256 * 1024;
constexpr std::int64_t kept_answer_seconds = 24 * 60 * 60;

}  // namespace orbilo::api
