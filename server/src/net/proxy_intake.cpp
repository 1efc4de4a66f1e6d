#include "net/proxy_intake.hpp"

#include <memory>

#include <boost/asio/read.hpp>

#include "net/proxy_header.hpp"

namespace orbilo::net {
namespace {

using namespace std::chrono_literals;

// A balancer sends its header at once; a connection that does not has no business here.
constexpr auto intake_timeout = 10s;

class proxy_intake : public std::enable_shared_from_this<proxy_intake> {
 public:
  proxy_intake(tcp::socket socket, std::string balancer, proxied then)
      : socket_(std::move(socket)), timer_(socket_.get_executor()), balancer_(std::move(balancer)), then_(std::move(then)) {
    bytes_.resize(proxy_header_max);
  }

  void run() {
    timer_.expires_after(intake_timeout);
    timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (!ec) self->socket_.close(ec);
    });
    read_up_to(proxy_header_min);
  }

 private:
  void read_up_to(std::size_t wanted) {
    asio::async_read(socket_, asio::buffer(bytes_.data() + have_, wanted - have_),
                     [self = shared_from_this(), wanted](beast::error_code ec, std::size_t) {
                       if (ec) return self->close();
                       self->have_ = wanted;
                       self->on_read();
                     });
  }

  void on_read() {
    auto reading = read_proxy_header(std::string_view(bytes_.data(), have_));
    if (reading.state == proxy_reading::incomplete && reading.length > have_ && reading.length <= bytes_.size())
      return read_up_to(reading.length);
    if (reading.state != proxy_reading::complete) return close();
    timer_.cancel();
    then_(std::move(socket_), reading.source.value_or(balancer_));
  }

  void close() {
    beast::error_code ignored;
    timer_.cancel();
    socket_.close(ignored);
  }

  tcp::socket socket_;
  asio::steady_timer timer_;
  std::string balancer_;
  proxied then_;
  std::string bytes_;
  std::size_t have_ = 0;
};

}  // namespace

void read_proxy_intake(tcp::socket socket, std::string balancer, proxied then) {
  std::make_shared<proxy_intake>(std::move(socket), std::move(balancer), std::move(then))->run();
}

}  // namespace orbilo::net
