#include <algorithm>
#include <csignal>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include "net/log_throttle.hpp"
#include "net/peer_slots.hpp"
#include "net/proxy_intake.hpp"
#include "net/session.hpp"

namespace orbilo::net {
namespace {

using namespace std::chrono_literals;

// Out of descriptors or memory, accepting again at once only spins: wait,
// longer each time it happens again, until connections have been closed.
constexpr auto first_backoff = 50ms;
constexpr auto longest_backoff = 1s;

// TLS 1.2 suites: ephemeral key exchange only (forward secrecy) and AEAD
// ciphers only, so no CBC suite with its padding-oracle history is offered.
// TLS 1.3 suites are all of this kind and are left at OpenSSL's choice.
constexpr const char* tls12_ciphers =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:"
    "ECDHE-RSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

// Covers the process's own descriptor limit, the system-wide one, and kernel buffers or memory.
// Other accept errors concern a single connection and are retried without a wait.
bool out_of_resources(beast::error_code ec) {
  return ec == asio::error::no_descriptors || ec == boost::system::errc::too_many_files_open_in_system ||
         ec == asio::error::no_buffer_space || ec == asio::error::no_memory;
}

// Accepts connections and hands each to its own http session.
class listener : public std::enable_shared_from_this<listener> {
 public:
  listener(asio::io_context& ioc, asio::ssl::context& tls, tcp::endpoint endpoint, http_handler& handler,
           live::hub* live, std::size_t per_peer, std::vector<std::string> proxies)
      : ioc_(ioc),
        tls_(tls),
        acceptor_(asio::make_strand(ioc)),
        backoff_timer_(acceptor_.get_executor()),
        handler_(handler),
        live_(live),
        slots_(per_peer),
        proxies_(std::move(proxies)) {
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(asio::socket_base::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen(asio::socket_base::max_listen_connections);
  }

  std::uint16_t port() const { return acceptor_.local_endpoint().port(); }
  // Kept out of the constructor because shared_from_this() works only once a shared_ptr owns the
  // listener.
  void run() { do_accept(); }

 private:
  void do_accept() {
    // Each connection gets its own strand: its handlers never overlap, while different connections
    // spread over the threads.
    acceptor_.async_accept(asio::make_strand(ioc_),
                           beast::bind_front_handler(&listener::on_accept, shared_from_this()));
  }

  void on_accept(beast::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted) return;
    if (out_of_resources(ec)) {
      log("accept", ec.message() + "; accepting again in " + std::to_string(backoff_.count()) + " ms");
      backoff_timer_.expires_after(backoff_);
      backoff_ = std::min<std::chrono::milliseconds>(backoff_ * 2, longest_backoff);
      return backoff_timer_.async_wait([self = shared_from_this()](beast::error_code wait) {
        if (!wait) self->do_accept();
      });
    }
    backoff_ = first_backoff;
    if (ec) {
      log("accept", ec.message());
    } else {
      beast::error_code peer_ec;
      auto peer = socket.remote_endpoint(peer_ec).address().to_string();
      if (std::find(proxies_.begin(), proxies_.end(), peer) != proxies_.end()) {
        // Counted by the client it names, back on this strand.
        read_proxy_intake(std::move(socket), peer, [self = shared_from_this()](tcp::socket s, std::string client) {
          auto on = self->acceptor_.get_executor();
          asio::post(on, [self, s = std::move(s), client = std::move(client)]() mutable {
            self->admit(std::move(s), client);
          });
        });
      } else {
        admit(std::move(socket), peer);
      }
    }
    do_accept();
  }

  void admit(tcp::socket socket, const std::string& peer) {
    beast::error_code ec;
    if (auto slot = slots_.take(peer)) {
      // Without it the last small segment of an answer (a compressed snapshot,
      // the tail of a TLS record) waits on the peer's delayed acknowledgement.
      socket.set_option(tcp::no_delay(true), ec);
      start_http_session(std::move(socket), tls_, handler_, live_, std::move(slot), peer);
    } else {
      log("accept", "too many connections from " + peer + "; closed a new one");
      socket.close(ec);
    }
  }

  void log(const char* what, const std::string& message) {
    // nullopt means stay silent; 0 means print with nothing held back, so the count is added only
    // when it is above 0.
    auto held = throttle_.admit(log_throttle::clock::now());
    if (!held) return;
    std::cerr << "orbilo-server: " << what << ": " << message;
    if (*held) std::cerr << " (" << *held << " more like it not shown)";
    std::cerr << "\n";
  }

  asio::io_context& ioc_;
  asio::ssl::context& tls_;
  tcp::acceptor acceptor_;
  asio::steady_timer backoff_timer_;
  std::chrono::milliseconds backoff_ = first_backoff;
  log_throttle throttle_{1s};
  http_handler& handler_;
  live::hub* live_;
  peer_slots slots_;
  std::vector<std::string> proxies_;
};

}  // namespace

int serve(const std::string& address, std::uint16_t port, int threads, const tls_material& tls,
          http_handler& handler, const std::function<void(std::uint16_t)>& on_ready, live::hub* live,
          std::size_t per_peer, const std::function<void()>& on_status, const std::vector<std::string>& proxies) {
  // OpenSSL writes to each connection's socket itself, with write(2): a peer that has
  // gone would otherwise end the whole process with SIGPIPE instead of failing one write.
  std::signal(SIGPIPE, SIG_IGN);
  asio::io_context ioc(threads);
  asio::ssl::context ctx(asio::ssl::context::tls_server);
  ctx.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                  asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1 |
                  asio::ssl::context::single_dh_use);
  if (SSL_CTX_set_cipher_list(ctx.native_handle(), tls12_ciphers) != 1) {
    std::cerr << "orbilo-server: OpenSSL offers none of the TLS 1.2 ciphers this server uses\n";
    return 1;
  }
  // An idle connection (a live channel waiting for its next event) gives its
  // read and write buffers back, some 34 KiB, until it has something to do.
  SSL_CTX_set_mode(ctx.native_handle(), SSL_MODE_RELEASE_BUFFERS);
  beast::error_code ec;
  ctx.use_certificate_chain(asio::buffer(tls.cert_pem), ec);
  if (!ec) ctx.use_private_key(asio::buffer(tls.key_pem), asio::ssl::context::pem, ec);
  if (ec) {
    std::cerr << "orbilo-server: the TLS certificate or key could not be used: " << ec.message() << "\n";
    return 1;
  }
  std::shared_ptr<listener> l;
  try {
    l = std::make_shared<listener>(ioc, ctx, tcp::endpoint(asio::ip::make_address(address), port), handler, live,
                                   per_peer, proxies);
  } catch (const std::exception& e) {
    std::cerr << "orbilo-server: cannot listen on " << address << ":" << port << ": " << e.what() << "\n";
    return 1;
  }
  l->run();
  asio::signal_set signals(ioc, SIGINT, SIGTERM);
  signals.async_wait([&](beast::error_code, int) { ioc.stop(); });
  // Installed before the port is announced: SIGUSR1's default would end the process.
  asio::signal_set status(ioc, SIGUSR1);
  std::function<void()> await_status = [&] {
    status.async_wait([&](beast::error_code ec, int) {
      if (ec) return;
      if (on_status) on_status();
      await_status();
    });
  };
  await_status();
  on_ready(l->port());
  std::vector<std::thread> pool;
  for (int i = 1; i < threads; ++i) pool.emplace_back([&] { ioc.run(); });
  ioc.run();
  for (auto& t : pool) t.join();
  // Before the connections go with the io_context: slow work must not answer into it.
  handler.stop();
  return 0;
}

}  // namespace orbilo::net
