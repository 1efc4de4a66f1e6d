#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orbilo {

// Everything the operator can set. Each value comes from a command-line flag
// or, when the flag is absent, from its environment variable.
struct settings {
  std::string command = "serve";  // "serve" or "seed-demo"
  std::string listen = "127.0.0.1";
  std::uint16_t port = 8443;
  std::string data_dir;
  std::string tls_cert;
  std::string tls_key;
  std::vector<std::string> origins{"orbilo://orbilo.localhost", "http://orbilo.localhost"};
  std::string public_url;  // origin put into download addresses
  std::uint64_t attachment_max_bytes = 10 * 1024 * 1024;
  std::uint64_t avatar_max_bytes = 2 * 1024 * 1024;
  std::uint64_t json_max_bytes = 1024 * 1024;
  std::string demo_password;
  std::string outbox_dir;
  std::string mail_from = "Orbilo <no-reply@localhost>";
  int threads = 4;
  int access_ttl_seconds = 900;
  bool multiple_assignees = true;
};

struct parse_result {
  std::optional<settings> value;
  std::string error;   // set when parsing failed
  bool help = false;   // --help was asked for
};

parse_result parse_settings(int argc, char** argv);
std::string help_text();

}  // namespace orbilo
