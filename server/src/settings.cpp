#include "settings.hpp"

#include <cstdlib>
#include <functional>
#include <sstream>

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
      {"--access-ttl", "ORBILO_ACCESS_TTL", "lifetime of access tokens in seconds (default 900)",
       [](settings& s, const std::string& v) {
         std::uint64_t n;
         if (!to_u64(v, n) || n < 1 || n > 86400) return false;
         s.access_ttl_seconds = static_cast<int>(n);
         return true;
       }},
      {"--multiple-assignees", "ORBILO_MULTIPLE_ASSIGNEES", "true or false: project tasks take several assignees (default true)",
       [](settings& s, const std::string& v) {
         if (v != "true" && v != "false") return false;
         s.multiple_assignees = v == "true";
         return true;
       }},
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
  out << "Usage: orbilo-server [serve|seed-demo] [--setting value ...]\n\n"
         "  serve       run the device API server (the default)\n"
         "  seed-demo   fill the demo workspaces and print the demo accounts\n\n"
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
    if (arg == "serve" || arg == "seed-demo") {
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
