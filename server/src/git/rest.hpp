#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "net/https_client.hpp"

namespace orbilo::git {

std::string url_encode(const std::string& text);
std::string form_encode(const std::vector<std::pair<std::string, std::string>>& fields);

struct rest_answer {
  nlohmann::json body;
  net::incoming_response raw;
};

// Sends the request and reads a JSON answer. A status of 400 and up raises
// provider_error with the provider's own message, named after `who`.
rest_answer call(const net::https_client& http, const std::string& who, net::outgoing_request request);

}  // namespace orbilo::git
