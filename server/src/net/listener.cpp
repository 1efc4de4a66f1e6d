#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include "net/session.hpp"

namespace orbilo::net {
namespace {

void fail(beast::error_code ec, const char* what) { std::cerr << "orbilo-server: " << what << ": " << ec.message() << "\n"; }

// Accepts connections and hands each to its own http session.
class listener : public std::enable_shared_from_this<listener> {
 public:
  listener(asio::io_context& ioc, asio::ssl::context& tls, tcp::endpoint endpoint, http_handler& handler)
      : ioc_(ioc), tls_(tls), acceptor_(asio::make_strand(ioc)), handler_(handler) {
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(asio::socket_base::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen(asio::socket_base::max_listen_connections);
  }

  std::uint16_t port() const { return acceptor_.local_endpoint().port(); }
  void run() { do_accept(); }

 private:
  void do_accept() {
    acceptor_.async_accept(asio::make_strand(ioc_),
                           beast::bind_front_handler(&listener::on_accept, shared_from_this()));
  }

  void on_accept(beast::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted) return;
    if (ec) fail(ec, "accept");
    else start_http_session(std::move(socket), tls_, handler_);
    do_accept();
  }

  asio::io_context& ioc_;
  asio::ssl::context& tls_;
  tcp::acceptor acceptor_;
  http_handler& handler_;
};

}  // namespace

int serve(const std::string& address, std::uint16_t port, int threads, const tls_material& tls,
          http_handler& handler, const std::function<void(std::uint16_t)>& on_ready) {
  asio::io_context ioc(threads);
  asio::ssl::context ctx(asio::ssl::context::tls_server);
  ctx.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                  asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1 |
                  asio::ssl::context::single_dh_use);
  beast::error_code ec;
  ctx.use_certificate_chain(asio::buffer(tls.cert_pem), ec);
  if (!ec) ctx.use_private_key(asio::buffer(tls.key_pem), asio::ssl::context::pem, ec);
  if (ec) {
    std::cerr << "orbilo-server: the TLS certificate or key could not be used: " << ec.message() << "\n";
    return 1;
  }
  std::shared_ptr<listener> l;
  try {
    l = std::make_shared<listener>(ioc, ctx, tcp::endpoint(asio::ip::make_address(address), port), handler);
  } catch (const std::exception& e) {
    std::cerr << "orbilo-server: cannot listen on " << address << ":" << port << ": " << e.what() << "\n";
    return 1;
  }
  l->run();
  asio::signal_set signals(ioc, SIGINT, SIGTERM);
  signals.async_wait([&](beast::error_code, int) { ioc.stop(); });
  on_ready(l->port());
  std::vector<std::thread> pool;
  for (int i = 1; i < threads; ++i) pool.emplace_back([&] { ioc.run(); });
  ioc.run();
  for (auto& t : pool) t.join();
  return 0;
}

}  // namespace orbilo::net
