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

// A REST call with JSON both ways; `body` is sent when not empty.
rest_answer call_json(const net::https_client& http, const std::string& who, const std::string& method,
                      const std::string& url, std::vector<std::pair<std::string, std::string>> headers,
                      const std::string& body);

struct tokens;
// An OAuth token request: a form in, the tokens out.
tokens request_tokens(const net::https_client& http, const std::string& who, const std::string& url,
                      const std::vector<std::pair<std::string, std::string>>& fields);

std::int64_t unix_now();

}  // namespace orbilo::git
