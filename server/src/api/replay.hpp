#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "store/database.hpp"

namespace orbilo::api {

// A browser sends a POST again by itself when its kept-alive connection closed
// before any byte of the answer came back, although the server may have saved
// the action already. The client names each attempt of a change with a
// request id; a change seen under the same id for the same account answers as
// it did the first time instead of running again.

enum class request_id_check { absent, valid, invalid };
request_id_check check_request_id(const std::string& header);

// Token hand-outs and answers that carry secrets are never kept; reads need no
// replay.
bool keeps_answer(const std::string& action);

struct kept_answer {
  std::string action;
  std::optional<std::int64_t> space;  // answered as a snapshot of this workspace
  std::string fields;                 // the action's own answer fields, as JSON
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
