#include "api/replay.hpp"

#include "api/actions.hpp"
#include "auth/crypto.hpp"

#include <cctype>
#include <set>

namespace orbilo::api {

request_id_check check_request_id(const std::string& header) {
  if (header.empty()) return request_id_check::absent;
  if (header.size() < 16 || header.size() > 64) return request_id_check::invalid;
  for (unsigned char ch : header)
    if (!std::isalnum(ch) && ch != '-') return request_id_check::invalid;
  return request_id_check::valid;
}

// Reads change nothing, so a re-send may simply run again. An invite's code is
// stored only as its hash, and a security step may answer a new secret or
// recovery codes: none of them is kept in the clear. The list of devices is
// read again: a kept one would show devices since signed out.
kept_form keeps_answer(const std::string& action) {
  static const std::set<std::string> never{"login", "refresh", "security", "invite", "channel"};
  if (is_read_only_action(action) || never.count(action)) return kept_form::none;
  if (action == "devices") return kept_form::afresh;
  return kept_form::whole;
}

std::string request_digest(const nlohmann::json& body, const std::vector<form_part>& files) {
  // Object keys come out sorted, so the order they were sent in does not matter.
  std::string text = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  for (auto& f : files)
    for (auto* part : {&f.name, &f.data, f.file_name ? &*f.file_name : nullptr}) {
      text += ' ';
      text += part ? auth::hash_token(*part) : std::string("-");
    }
  return auth::hash_token(text);
}

std::optional<kept_answer> find_answer(store::database& db, std::int64_t user, const std::string& id,
                                       std::int64_t now) {
  auto row = db.query(
      "SELECT action, space, fields, digest FROM kept_answers WHERE user = ? AND request = ? AND created_at >= ?", user,
      id, now - kept_answer_seconds);
  if (!row.step()) return std::nullopt;
  return kept_answer{row.text(0), row.opt_int64(1), row.text(2), row.text(3)};
}

void keep_answer(store::database& db, std::int64_t user, const std::string& id, const kept_answer& answer,
                 std::int64_t now) {
  db.run("DELETE FROM kept_answers WHERE created_at < ?", now - kept_answer_seconds);
  if (answer.fields.size() > kept_answer_max_bytes) return;
  db.run("INSERT INTO kept_answers(user, request, action, space, fields, digest, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
         user, id, answer.action, answer.space, answer.fields, answer.digest, now);
}

}  // namespace orbilo::api
