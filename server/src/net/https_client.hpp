#pragma once
#include <chrono>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace orbilo::net {

struct outgoing_request {
  std::string method = "GET";
  std::string url;  // https://host[:port]/path?query
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

struct incoming_response {
  int status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

// The request could not be completed. `sent` tells whether the whole request
// reached the peer, so that the caller knows the outcome may be unknown.
struct transport_error : std::runtime_error {
  transport_error(const std::string& what, bool sent_, bool timed_out_)
      : std::runtime_error(what), sent(sent_), timed_out(timed_out_) {}
  bool sent;
  bool timed_out;
};

// A blocking HTTPS client for calls to outside services. Certificates are
// checked against the system's trust store, plus `extra_ca_file` when set.
class https_client {
 public:
  https_client(std::string extra_ca_file, std::chrono::seconds timeout);
  incoming_response send(const outgoing_request& request) const;

 private:
  std::string ca_file_;
  std::chrono::seconds timeout_;
};

}  // namespace orbilo::net
