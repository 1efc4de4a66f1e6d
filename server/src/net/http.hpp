#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orbilo::live {
class hub;
}

namespace orbilo::net {

// The plain request and answer the rest of the server sees; Beast stays
// inside the net folder.
struct http_request {
  std::string method;
  std::string target;
  std::string origin;
  std::string authorization;
  std::string content_type;
  std::string access_control_request_method;
  std::string accept_encoding;
  std::string request_id;  // Orbilo-Request: names one attempt of a change
  std::string body;
  std::string peer;
  bool body_too_large = false;
  bool websocket_upgrade = false;
};

struct http_response {
  int status = 200;
  std::string content_type = "application/json";
  // When set, sent before `body` without a copy: bytes many answers share
  // (the kept part of a workspace's snapshot). With `shared_plain_size`, they
  // are Brotli sent decoded, as they are written, to that many bytes.
  std::shared_ptr<const std::string> shared_body;
  std::size_t shared_plain_size = 0;
  std::string body;
  std::string file_path;  // when set, the file's bytes are the body
  std::vector<std::pair<std::string, std::string>> headers;
  // The connection reads its next request only this much later: a sender
  // over its share waits on its own connection instead of costing the server.
  std::chrono::milliseconds hold{0};
};

// The largest request head a peer may send; bodies are bounded by the handler.
constexpr std::uint32_t header_limit = 16 * 1024;

// Takes the answer to one request; it may be called on another thread than
// the one that read the request.
using answer_callback = std::function<void(http_response)>;

class http_handler {
 public:
  virtual ~http_handler() = default;
  // Largest body accepted for a request, decided from its head.
  virtual std::uint64_t body_limit(const std::string& method, const std::string& target,
                                   const std::string& content_type) const = 0;
  // Answers through `done` once: at once, or later from a thread of the
  // handler's own when the request waits on slow work (decoding a picture),
  // so that the threads reading requests never wait on it.
  virtual void handle_async(http_request request, answer_callback done) = 0;
  // Called once the request threads have stopped: slow work still running
  // ends, and what it answers is dropped.
  virtual void stop() {}
};

struct tls_material {
  std::string cert_pem;
  std::string key_pem;
};

// Listens until the process is stopped by SIGINT or SIGTERM. `on_ready` gets
// the bound port (useful with port 0). With a hub, WebSocket upgrades to
// /app/... become live channel connections. One address keeps at most
// `per_peer` connections open; further ones are closed at once. Each SIGUSR1
// runs `on_status`, for figures only the server's own user may ask for.
int serve(const std::string& address, std::uint16_t port, int threads, const tls_material& tls,
          http_handler& handler, const std::function<void(std::uint16_t)>& on_ready, live::hub* live,
          std::size_t per_peer, const std::function<void()>& on_status = {},
          const std::vector<std::string>& proxies = {});

// Reads the configured certificate and key, or makes (once) a self-signed
// pair for localhost in `dir`.
tls_material load_tls(const std::string& cert_path, const std::string& key_path, const std::string& dir);

}  // namespace orbilo::net
