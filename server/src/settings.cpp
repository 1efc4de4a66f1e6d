#include "settings.hpp"

#include <cstdlib>
#include <functional>
#include <sstream>

#include "net/proxy_header.hpp"

namespace orbilo {
namespace {

struct option {
  const char* flag;
  const char* env;
  const char* help;
  std::function<bool(settings&, const std::string&)> apply;
};

bool to_u64(const std::string& text, std::uint64_t& out) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  try {
    out = std::stoull(text);
  } catch (...) {
    return false;
  }
  return true;
}

bool https_base(std::string& out, const std::string& v) {
  out = v;
  while (!out.empty() && out.back() == '/') out.pop_back();
  return out.rfind("https://", 0) == 0 && out.size() > 8;
}

bool small_number(int& out, const std::string& v, std::uint64_t low, std::uint64_t high) {
  std::uint64_t n;
  if (!to_u64(v, n) || n < low || n > high) return false;
  out = static_cast<int>(n);
  return true;
}

bool true_or_false(bool& out, const std::string& v) {
  if (v != "true" && v != "false") return false;
  out = v == "true";
  return true;
}

bool positive_count(std::size_t& out, const std::string& v) {
  std::uint64_t n;
  if (!to_u64(v, n) || n < 1) return false;
  out = static_cast<std::size_t>(n);
  return true;
}

std::vector<std::string> split_list(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    auto b = item.find_first_not_of(" \t");
    auto e = item.find_last_not_of(" \t/");
    if (b != std::string::npos) out.push_back(item.substr(b, e - b + 1));
  }
  return out;
}

const std::vector<option>& options() {
  static const std::vector<option> list{
      {"--listen", "ORBILO_LISTEN", "address to listen on (default 127.0.0.1)",
       [](settings& s, const std::string& v) { s.listen = v; return !v.empty(); }},
      {"--port", "ORBILO_PORT", "TCP port; 0 picks a free one (default 8443)",
       [](settings& s, const std::string& v) {
         std::uint64_t n;
         if (!to_u64(v, n) || n > 65535) return false;
         s.port = static_cast<std::uint16_t>(n);
         return true;
       }},
      {"--data", "ORBILO_DATA", "data folder: database, files, keys (default ~/.local/share/orbilo-server)",
       [](settings& s, const std::string& v) { s.data_dir = v; return !v.empty(); }},
      {"--tls-cert", "ORBILO_TLS_CERT", "PEM certificate chain; none: a self-signed one in the data folder",
       [](settings& s, const std::string& v) { s.tls_cert = v; return true; }},
      {"--tls-key", "ORBILO_TLS_KEY", "PEM private key of the certificate",
       [](settings& s, const std::string& v) { s.tls_key = v; return true; }},
      {"--origins", "ORBILO_ORIGINS",
       "comma-separated CORS origins (default orbilo://orbilo.localhost,http://orbilo.localhost)",
       [](settings& s, const std::string& v) { s.origins = split_list(v); return true; }},
      {"--public-url", "ORBILO_PUBLIC_URL", "origin clients reach this server at (default https://localhost:PORT)",
       [](settings& s, const std::string& v) {
         s.public_url = v;
         while (!s.public_url.empty() && s.public_url.back() == '/') s.public_url.pop_back();
         return s.public_url.rfind("https://", 0) == 0;
       }},
      {"--attachment-max-bytes", "ORBILO_ATTACHMENT_MAX_BYTES", "largest attachment (default 10485760)",
       [](settings& s, const std::string& v) { return to_u64(v, s.attachment_max_bytes); }},
      {"--avatar-max-bytes", "ORBILO_AVATAR_MAX_BYTES", "largest profile photo (default 2097152)",
       [](settings& s, const std::string& v) { return to_u64(v, s.avatar_max_bytes); }},
      {"--json-max-bytes", "ORBILO_JSON_MAX_BYTES", "largest JSON request body (default 1048576)",
       [](settings& s, const std::string& v) { return to_u64(v, s.json_max_bytes) && s.json_max_bytes > 0; }},
      {"--demo-password", "ORBILO_DEMO_PASSWORD", "password of the demo accounts made by seed-demo (at least 6 characters)",
       [](settings& s, const std::string& v) { s.demo_password = v; return true; }},
      {"--database", "ORBILO_DATABASE",
       "sqlite: (the file orbilo.db in the data folder, the default) or a postgresql:// address",
       [](settings& s, const std::string& v) {
         s.database = v;
         return v == "sqlite:" || v.starts_with("postgresql://") || v.starts_with("postgres://");
       }},
      {"--files", "ORBILO_FILES", "folder of stored attachments and photos (default DATA/files)",
       [](settings& s, const std::string& v) { s.files_dir = v; return !v.empty(); }},
      {"--server-key", "ORBILO_SERVER_KEY_FILE",
       "file of the key that signs tokens and download addresses (default DATA/server.key on SQLite; on PostgreSQL kept in the database)",
       [](settings& s, const std::string& v) { s.server_key_file = v; return !v.empty(); }},
      {"--outbox", "ORBILO_OUTBOX", "folder that receives invitation mail as .eml files (default DATA/outbox)",
       [](settings& s, const std::string& v) { s.outbox_dir = v; return true; }},
      {"--mail-from", "ORBILO_MAIL_FROM", "sender of invitation mail (default Orbilo <no-reply@localhost>)",
       [](settings& s, const std::string& v) {
         s.mail_from = v;
         return v.find_first_of("\r\n") == std::string::npos;
       }},
      {"--threads", "ORBILO_THREADS", "worker threads (default 4)",
       [](settings& s, const std::string& v) {
         std::uint64_t n;
         if (!to_u64(v, n) || n < 1 || n > 256) return false;
         s.threads = static_cast<int>(n);
         return true;
       }},
      {"--snapshot-cache-mib", "ORBILO_SNAPSHOT_CACHE_MIB",
       "room for the last workspace snapshot of each reader, in MiB; 0 keeps none (default 64)",
       [](settings& s, const std::string& v) {
         std::uint64_t n;
         if (!to_u64(v, n) || n > 65536) return false;
         s.snapshot_cache_bytes = n * 1024 * 1024;
         return true;
       }},
      {"--access-ttl", "ORBILO_ACCESS_TTL", "lifetime of access tokens in seconds (default 900)",
       [](settings& s, const std::string& v) {
         std::uint64_t n;
         if (!to_u64(v, n) || n < 1 || n > 86400) return false;
         s.access_ttl_seconds = static_cast<int>(n);
         return true;
       }},
      {"--live-key", "ORBILO_LIVE_KEY", "application key of the live channel: letters, digits, - and _; empty turns it off (default orbilo)",
       [](settings& s, const std::string& v) {
         s.live_key = v;
         return v.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") == std::string::npos;
       }},
      {"--live-secret", "ORBILO_LIVE_SECRET", "secret that signs live channel authorizations, at least 16 characters (default: on PostgreSQL kept in the database, else a random one per start)",
       [](settings& s, const std::string& v) { s.live_secret = v; return v.size() >= 16; }},
      {"--live-max-connections", "ORBILO_LIVE_MAX_CONNECTIONS", "live connections the server keeps at most (default 10000)",
       [](settings& s, const std::string& v) {
         std::uint64_t n;
         if (!to_u64(v, n) || n < 1) return false;
         s.live_max_connections = static_cast<std::size_t>(n);
         return true;
       }},
      {"--live-max-per-peer", "ORBILO_LIVE_MAX_PER_PEER", "live connections from one address at most (default 50)",
       [](settings& s, const std::string& v) {
         std::uint64_t n;
         if (!to_u64(v, n) || n < 1) return false;
         s.live_max_per_peer = static_cast<std::size_t>(n);
         return true;
       }},
      {"--github-client-id", "GITHUB_CLIENT_ID", "client id of the GitHub App (its OAuth side)",
       [](settings& s, const std::string& v) { s.github_client_id = v; return true; }},
      {"--github-client-secret", "GITHUB_CLIENT_SECRET", "client secret of the GitHub App; prefer the environment variable",
       [](settings& s, const std::string& v) { s.github_client_secret = v; return true; }},
      {"--github-app-id", "GITHUB_APP_ID", "id of the GitHub App",
       [](settings& s, const std::string& v) {
         s.github_app_id = v;
         return v.find_first_not_of("0123456789") == std::string::npos;
       }},
      {"--github-private-key", "GITHUB_PRIVATE_KEY_FILE", "PEM file of the GitHub App's private key",
       [](settings& s, const std::string& v) { s.github_private_key_file = v; return true; }},
      {"--github-url", "GITHUB_URL", "GitHub web address, for sign-in (default https://github.com)",
       [](settings& s, const std::string& v) { return https_base(s.github_url, v); }},
      {"--github-api-url", "GITHUB_API_URL", "GitHub REST API address (default https://api.github.com)",
       [](settings& s, const std::string& v) { return https_base(s.github_api_url, v); }},
      {"--gitlab-client-id", "GITLAB_CLIENT_ID", "application id of the GitLab OAuth application",
       [](settings& s, const std::string& v) { s.gitlab_client_id = v; return true; }},
      {"--gitlab-client-secret", "GITLAB_CLIENT_SECRET", "secret of the GitLab OAuth application; prefer the environment variable",
       [](settings& s, const std::string& v) { s.gitlab_client_secret = v; return true; }},
      {"--gitlab-url", "GITLAB_URL", "GitLab address; the API is under /api/v4 (default https://gitlab.com)",
       [](settings& s, const std::string& v) { return https_base(s.gitlab_url, v); }},
      {"--git-ca-file", "ORBILO_GIT_CA_FILE", "PEM certificates trusted for provider calls besides the system's",
       [](settings& s, const std::string& v) { s.git_ca_file = v; return true; }},
      {"--git-timeout", "ORBILO_GIT_TIMEOUT", "seconds a provider gets for each step of a call (default 20)",
       [](settings& s, const std::string& v) { return small_number(s.git_timeout_seconds, v, 1, 600); }},
      {"--git-attempts", "ORBILO_GIT_ATTEMPTS", "attempts at a provider change before it is reported failed (default 4)",
       [](settings& s, const std::string& v) { return small_number(s.git_attempts, v, 1, 20); }},
      {"--registrations-per-hour", "ORBILO_REGISTRATIONS_PER_HOUR",
       "new accounts one address may make in any hour (default 30)",
       [](settings& s, const std::string& v) { return positive_count(s.registrations_per_hour, v); }},
      {"--request-rate", "ORBILO_REQUEST_RATE",
       "requests one address may make per second on average; 0 turns the limit off (default 100)",
       [](settings& s, const std::string& v) {
         std::uint64_t n;
         if (!to_u64(v, n) || n > 1000000) return false;
         s.request_rate = static_cast<std::int64_t>(n);
         return true;
       }},
      {"--request-burst", "ORBILO_REQUEST_BURST",
       "requests one address may make at once before the average applies (default 1000)",
       [](settings& s, const std::string& v) {
         std::uint64_t n;
         if (!to_u64(v, n) || n < 1 || n > 1000000) return false;
         s.request_burst = static_cast<std::int64_t>(n);
         return true;
       }},
      {"--proxy-from", "ORBILO_PROXY_FROM",
       "comma-separated addresses of load balancers that send a PROXY header (versions 1 and 2) first; none by default",
       [](settings& s, const std::string& v) {
         s.proxy_from.clear();
         for (auto& item : split_list(v)) {
           auto address = net::canonical_address(item);
           if (!address) return false;
           s.proxy_from.push_back(*address);
         }
         return true;
       }},
      {"--max-connections-per-peer", "ORBILO_MAX_CONNECTIONS_PER_PEER",
       "HTTPS connections from one address at most (default 100)",
       [](settings& s, const std::string& v) { return positive_count(s.max_connections_per_peer, v); }},
      {"--multiple-assignees", "ORBILO_MULTIPLE_ASSIGNEES", "true or false: project tasks take several assignees (default true)",
       [](settings& s, const std::string& v) { return true_or_false(s.multiple_assignees, v); }},
      {"--request-ids", "ORBILO_REQUEST_IDS",
       "true or false: keep the client's request ids, so a re-sent change runs once, and announce it (default true)",
       [](settings& s, const std::string& v) { return true_or_false(s.request_ids, v); }},
  };
  return list;
}

std::string default_data_dir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/orbilo-server";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/orbilo-server";
  return "orbilo-data";
}

}  // namespace

std::string help_text() {
  std::ostringstream out;
  out << "Usage: orbilo-server [serve|seed-demo|rotate-key] [--setting value ...]\n\n"
         "  serve       run the device API server (the default)\n"
         "  seed-demo   fill the demo workspaces and print the demo accounts\n"
         "  rotate-key  make a new server key; the one before stays accepted\n\n"
         "Settings (flag, environment variable):\n";
  for (const auto& o : options()) out << "  " << o.flag << " VALUE  (" << o.env << ")\n      " << o.help << "\n";
  out << "  --help\n      show this text\n";
  return out.str();
}

parse_result parse_settings(int argc, char** argv) {
  settings s;
  parse_result result;
  for (const auto& o : options()) {
    if (const char* v = std::getenv(o.env); v && *v) {
      if (!o.apply(s, v)) {
        result.error = std::string("Invalid value of ") + o.env + ".";
        return result;
      }
    }
  }
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      result.help = true;
      return result;
    }
    if (arg == "serve" || arg == "seed-demo" || arg == "rotate-key") {
      s.command = arg;
      continue;
    }
    std::string value;
    bool has_value = false;
    if (auto eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      has_value = true;
    }
    const option* found = nullptr;
    for (const auto& o : options())
      if (arg == o.flag) found = &o;
    if (!found) {
      result.error = "Unknown argument " + arg + ". See --help.";
      return result;
    }
    if (!has_value) {
      if (i + 1 >= argc) {
        result.error = "Missing value after " + arg + ".";
        return result;
      }
      value = argv[++i];
    }
    if (!found->apply(s, value)) {
      result.error = "Invalid value of " + arg + ".";
      return result;
    }
  }
  if (s.data_dir.empty()) s.data_dir = default_data_dir();
  if (s.outbox_dir.empty()) s.outbox_dir = s.data_dir + "/outbox";
  if (s.tls_cert.empty() != s.tls_key.empty()) {
    result.error = "Set both --tls-cert and --tls-key, or neither.";
    return result;
  }
  result.value = s;
  return result;
}

}  // namespace orbilo
