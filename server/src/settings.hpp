#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orbilo {

// Everything the operator can set. Each value comes from a command-line flag
// or, when the flag is absent, from its environment variable.
struct settings {
  std::string command = "serve";  // "serve", "seed-demo" or "rotate-key"
  std::string listen = "127.0.0.1";
  std::uint16_t port = 8443;
  std::string data_dir;
  // "sqlite:" (DATA/orbilo.db) or a PostgreSQL connection address.
  std::string database = "sqlite:";
  // Stored files; servers that share one database share this folder too.
  // Empty: DATA/files.
  std::string files_dir;
  // The server keys' file; empty: DATA/server.key on SQLite, the database on
  // PostgreSQL.
  std::string server_key_file;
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
  // Room for the last snapshot of each reader (0 keeps none).
  std::uint64_t snapshot_cache_bytes = 64 * 1024 * 1024;
  int access_ttl_seconds = 900;
  bool multiple_assignees = true;
  // Changes are named by the client's Orbilo-Request id and a re-send is answered from the
  // first run. Off, the server neither allows that header nor announces the feature, as a
  // server that speaks only the action catalogue.
  bool request_ids = true;
  // The live channel: its application key (public, in every snapshot; empty
  // turns live updates off), the secret that signs channel authorizations
  // (made afresh at each start when not set) and its connection limits.
  std::string live_key = "orbilo";
  std::string live_secret;
  std::size_t live_max_connections = 10000;
  std::size_t live_max_per_peer = 50;
  // Load balancers whose connections begin with a PROXY header naming the
  // client; the limits count clients by that address, not the balancer's.
  std::vector<std::string> proxy_from;
  // HTTPS connections one address keeps open at most (a browser opens six).
  std::size_t max_connections_per_peer = 100;
  // New accounts one address may make in any hour.
  std::size_t registrations_per_hour = 30;
  // Requests one address may make per second on average, and at once beyond
  // that; 0 turns the limit off. An office of a few hundred people behind one
  // address, each window refreshing every 12 seconds, stays well inside.
  std::int64_t request_rate = 100;
  std::int64_t request_burst = 1000;
  // Git providers. A provider is offered once its application credentials
  // are set; the addresses default to the public services.
  std::string github_client_id;
  std::string github_client_secret;
  std::string github_app_id;
  std::string github_private_key_file;
  std::string github_url = "https://github.com";
  std::string github_api_url = "https://api.github.com";
  std::string gitlab_client_id;
  std::string gitlab_client_secret;
  std::string gitlab_url = "https://gitlab.com";
  std::string git_ca_file;  // extra trusted certificates for provider calls
  int git_timeout_seconds = 20;
  int git_attempts = 4;

  bool github_configured() const {
    return !github_client_id.empty() && !github_client_secret.empty() && !github_app_id.empty() &&
           !github_private_key_file.empty();
  }
  std::string stored_files_dir() const { return files_dir.empty() ? data_dir + "/files" : files_dir; }
  bool gitlab_configured() const { return !gitlab_client_id.empty() && !gitlab_client_secret.empty(); }
};

struct parse_result {
  std::optional<settings> value;
  std::string error;   // set when parsing failed
  bool help = false;   // --help was asked for
};

parse_result parse_settings(int argc, char** argv);
std::string help_text();

}  // namespace orbilo
