#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "api/multipart.hpp"
#include "auth/sessions.hpp"
#include "auth/throttle.hpp"
#include "domain/context.hpp"

namespace orbilo::api {

struct action_input {
  domain::context& c;
  const nlohmann::json& body;            // the JSON body, or a form's text fields
  const std::vector<form_part>& files;   // a form's file fields
  std::optional<auth::principal> who;
  const std::string& peer;
  auth::login_throttle& throttle;
};

bool is_known_action(const std::string& name);
bool is_upload_action(const std::string& name);
bool is_read_only_action(const std::string& name);
bool needs_sign_in(const std::string& name);

// Runs one action inside the caller's transaction; refusals raise api_error.
nlohmann::json run_action(const std::string& name, action_input& in);

}  // namespace orbilo::api
