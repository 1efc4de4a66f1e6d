#include "live/websocket_session.hpp"

#include <boost/beast/websocket.hpp>
#include <deque>
#include <iostream>
#include <memory>

#include "live/hub.hpp"

namespace orbilo::live {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
using namespace std::chrono_literals;

// Messages waiting for a slow client; past this it is dropped rather than
// letting its queue grow without bound.
constexpr std::size_t queue_limit = 64;
// The WebSocket handshake must finish within this.
constexpr auto upgrade_timeout = 30s;
// A client that sends nothing (not even a WebSocket pong to the stream's own
// pings) for this long is gone; clients ping every activity timeout.
constexpr auto idle_timeout = std::chrono::seconds(activity_timeout_seconds + 30);

void fail(beast::error_code ec, const char* what) {
  if (!ec) return;
  if (ec == websocket::error::closed || ec == asio::error::operation_aborted || ec == asio::error::eof ||
      ec == beast::error::timeout || ec == asio::error::connection_reset || ec == asio::error::broken_pipe ||
      ec == asio::ssl::error::stream_truncated ||
      ec.category() == asio::error::get_ssl_category())
    return;
  std::cerr << "orbilo-server: live " << what << ": " << ec.message() << "\n";
}

class websocket_session : public std::enable_shared_from_this<websocket_session>, public subscriber {
 public:
  websocket_session(net::tls_stream&& stream, http::request<http::string_body>&& request,
                    std::string peer, hub& hub)
      : ws_(std::move(stream)),
        request_(std::move(request)),
        peer_(std::move(peer)),
        hub_(hub),
        state_(hub.creds(), new_socket_id()) {}

  ~websocket_session() override {
    for (auto& channel : state_.channels()) hub_.part(channel, this);
    if (admitted_) {
      hub_.detach(state_.socket_id());
      hub_.leave(peer_);
    }
  }

  void run() {
    if (!hub_.origin_allowed(std::string(request_[http::field::origin]))) return refuse_origin();
    ws_.next_layer().expires_never();
    ws_.set_option(websocket::stream_base::timeout{upgrade_timeout, idle_timeout, true});
    ws_.read_message_max(max_message_bytes);
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& res) { res.set(http::field::server, "orbilo-server"); }));
    ws_.async_accept(request_, beast::bind_front_handler(&websocket_session::on_accept, shared_from_this()));
  }

  void deliver(std::shared_ptr<const std::string> message) override {
    asio::post(ws_.get_executor(), [self = shared_from_this(), message = std::move(message)] {
      if (!self->closing_) self->enqueue(message);
    });
  }

  void end(refusal why) override {
    asio::post(ws_.get_executor(), [self = shared_from_this(), why = std::move(why)] {
      if (!self->closing_) self->close_with(why);
    });
  }

 private:
  // A page of another origin may not open the channel: refused before the upgrade.
  void refuse_origin() {
    auto res = std::make_shared<http::response<http::string_body>>(http::status::forbidden, request_.version());
    res->set(http::field::server, "orbilo-server");
    res->set(http::field::content_type, "application/json");
    res->body() = R"({"message":"This app origin is not allowed to use the server."})";
    res->keep_alive(false);
    res->prepare_payload();
    auto& stream = ws_.next_layer();
    stream.expires_after(upgrade_timeout);
    http::async_write(stream, *res, [self = shared_from_this(), res](beast::error_code, std::size_t) {
      self->ws_.next_layer().async_shutdown([self](beast::error_code) {});
    });
  }

  void on_accept(beast::error_code ec) {
    if (ec) return fail(ec, "accept");
    auto refused = check_address(std::string(request_.target()), hub_.creds().key);
    if (!refused) {
      refused = hub_.admit(peer_);
      admitted_ = !refused;
    }
    if (refused) return close_with(*refused, error_text(refused->code, refused->message));
    hub_.attach(state_.socket_id(), shared_from_this());
    enqueue(std::make_shared<const std::string>(state_.handshake()));
    do_read();
  }

  void do_read() {
    ws_.async_read(buffer_, beast::bind_front_handler(&websocket_session::on_read, shared_from_this()));
  }

  void on_read(beast::error_code ec, std::size_t) {
    if (ec) return fail(ec, "read");
    auto text = beast::buffers_to_string(buffer_.data());
    buffer_.consume(buffer_.size());
    // A connection being closed joins nothing more; reading goes on for the close reply.
    if (closing_) return do_read();
    auto out = state_.on_message(text, std::chrono::steady_clock::now());
    for (auto& channel : out.joined) hub_.join(channel, shared_from_this());
    for (auto& channel : out.left) hub_.part(channel, this);
    for (auto& reply : out.replies) enqueue(std::make_shared<const std::string>(std::move(reply)));
    if (out.close) return close_with(*out.close);
    do_read();
  }

  // Sends what is queued, then closes with the protocol's code.
  void close_with(const refusal& why, std::string last = {}) {
    closing_ = why;
    if (!last.empty()) enqueue(std::make_shared<const std::string>(std::move(last)));
    if (queue_.empty() && !writing_) do_close();
  }

  void do_close() {
    ws_.async_close(websocket::close_reason(static_cast<websocket::close_code>(closing_->code), closing_->message),
                    [self = shared_from_this()](beast::error_code ec) { fail(ec, "close"); });
  }

  void enqueue(std::shared_ptr<const std::string> message) {
    if (queue_.size() >= queue_limit) {
      if (!closing_) {
        // The message being written stays until its write completes.
        queue_.erase(writing_ ? queue_.begin() + 1 : queue_.begin(), queue_.end());
        closing_ = refusal{over_capacity, "The client does not keep up."};
        if (!writing_) do_close();
      }
      return;
    }
    queue_.push_back(std::move(message));
    if (!writing_) do_write();
  }

  void do_write() {
    writing_ = true;
    ws_.text(true);
    ws_.async_write(asio::buffer(*queue_.front()),
                    beast::bind_front_handler(&websocket_session::on_write, shared_from_this()));
  }

  void on_write(beast::error_code ec, std::size_t) {
    writing_ = false;
    if (ec) return fail(ec, "write");
    if (!queue_.empty()) queue_.pop_front();
    if (!queue_.empty()) return do_write();
    if (closing_) do_close();
  }

  websocket::stream<net::tls_stream> ws_;
  http::request<http::string_body> request_;
  std::string peer_;
  hub& hub_;
  connection state_;
  beast::flat_buffer buffer_;
  std::deque<std::shared_ptr<const std::string>> queue_;
  bool writing_ = false;
  bool admitted_ = false;
  std::optional<refusal> closing_;
};

}  // namespace

void start_websocket_session(net::tls_stream&& stream, http::request<http::string_body>&& request,
                             std::string peer, hub& hub) {
  std::make_shared<websocket_session>(std::move(stream), std::move(request), std::move(peer), hub)->run();
}

}  // namespace orbilo::live
