#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "api/multipart.hpp"
#include "auth/sessions.hpp"
#include "domain/access.hpp"
#include "domain/context.hpp"
#include "limits/registrations.hpp"
#include "limits/sign_in_guard.hpp"
#include "media/thumbnailer.hpp"

namespace orbilo::api {

// Slow work an action does before its transaction opens, touching no
// storage, so that nobody else's writes wait for it (decoding a photo).
struct prepared_input {
  std::optional<std::string> avatar_thumbnail;
};

struct action_input {
  domain::context& c;
  const nlohmann::json& body;            // the JSON body, or a form's text fields
  const std::vector<form_part>& files;   // a form's file fields
  std::optional<auth::principal> who;
  const std::string& peer;
  limits::sign_in_guard& sign_ins;
  limits::registration_limit& registrations;
  const prepared_input& ready;
  // Set by actions that answer a whole snapshot of this workspace; their
  // returned fields are added to it.
  std::optional<domain::membership> snapshot = std::nullopt;
  // Set by actions that wait on an outside service: runs after the
  // transaction has committed, and its result is the answer.
  std::function<nlohmann::json()> after_commit = nullptr;
};

bool is_known_action(const std::string& name);
bool is_upload_action(const std::string& name);
bool is_read_only_action(const std::string& name);
bool needs_sign_in(const std::string& name);

bool needs_preparing(const std::string& name);
// What can be refused before preparing, without decoding anything; refusals
// raise api_error. Run only for a signed-in sender.
void check_before_preparing(const std::string& name, const settings& cfg, const std::vector<form_part>& files);
// The slow part (decoding a photo); refusals raise api_error.
prepared_input prepare_action(const std::string& name, const settings& cfg, const std::vector<form_part>& files,
                              const media::thumbnailer& pictures);

// Runs one action inside the caller's transaction; refusals raise api_error.
nlohmann::json run_action(const std::string& name, action_input& in);

// The answer of a change made before, read from what is stored now, for
// actions whose answer is a list that goes stale (see keeps_answer).
nlohmann::json answer_afresh(const std::string& name, domain::context& c, std::int64_t user);

}  // namespace orbilo::api
