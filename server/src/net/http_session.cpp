#include <algorithm>
#include <array>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>

#include <boost/beast/websocket/rfc6455.hpp>

#include "live/websocket_session.hpp"
#include "net/log_throttle.hpp"
#include "net/session.hpp"
#include "net/decoded_body.hpp"
#include "net/shared_body.hpp"
#include "net/tls_stream.hpp"

namespace orbilo::net {
namespace {

namespace http = beast::http;
using namespace std::chrono_literals;

// A peer gets this long for the TLS handshake and for each request; an idle
// handshake holds a descriptor, so it gets little.
constexpr auto handshake_timeout = 10s;
constexpr auto request_timeout = 60s;
// A body over the limit is read and thrown away up to this size, so that the
// client, still sending, gets to read the 413 instead of a reset connection.
constexpr std::uint64_t drain_limit = 64 * 1024 * 1024;
// Browsers that reached the server over HTTPS once keep to it for a year.
// Without includeSubDomains: the host "localhost" must not take the Windows
// app origin http://orbilo.localhost with it.
constexpr const char* strict_transport = "max-age=31536000";
// A held connection reads again after this at the latest, whatever the answer asked.
constexpr auto longest_hold = 1s;
constexpr std::size_t drain_step = 64 * 1024;

void fail(beast::error_code ec, const char* what) {
  // Peers that drop the connection or never finish TLS are routine.
  if (ec == asio::ssl::error::stream_truncated || ec == beast::error::timeout || ec == asio::error::eof ||
      ec == asio::error::connection_reset || ec == asio::error::broken_pipe || ec == asio::error::operation_aborted)
    return;
  if (ec.category() == asio::error::get_ssl_category()) return;
  static log_throttle throttle(1s);
  auto held = throttle.admit(log_throttle::clock::now());
  if (!held) return;
  std::cerr << "orbilo-server: " << what << ": " << ec.message();
  if (*held) std::cerr << " (" << *held << " more lines not shown)";
  std::cerr << "\n";
}

class http_session : public std::enable_shared_from_this<http_session> {
 public:
  http_session(tcp::socket socket, asio::ssl::context& tls, http_handler& handler, live::hub* live,
               peer_slots::slot slot, std::string peer)
      : stream_(std::move(socket), tls),
        hold_timer_(stream_.get_executor()),
        handler_(handler),
        live_(live),
        peer_(std::move(peer)),
        slot_(std::move(slot)) {}

  void run() {
    if (!stream_.ok()) return fail(asio::error::no_memory, "TLS");
    stream_.expires_after(handshake_timeout);
    stream_.async_handshake(beast::bind_front_handler(&http_session::on_handshake, shared_from_this()));
  }

 private:
  void on_handshake(beast::error_code ec) {
    if (ec) return fail(ec, "handshake");
    do_read();
  }

  void do_read() {
    parser_.emplace();
    parser_->header_limit(header_limit);
    // The parser would check its own 1 MiB default against Content-Length
    // while still reading the head and drop the connection without an
    // answer; the real limit is set once the head says what the request is.
    parser_->body_limit(boost::none);
    stream_.expires_after(request_timeout);
    http::async_read_header(stream_, buffer_, *parser_,
                            beast::bind_front_handler(&http_session::on_header, shared_from_this()));
  }

  void on_header(beast::error_code ec, std::size_t) {
    if (ec == http::error::end_of_stream) return do_close();
    if (ec) return fail(ec, "read");
    auto& req = parser_->get();
    // A coding other than chunked leaves the body's end unknown; guessing
    // "empty" would run the action on a body the client never meant.
    if (req.find(http::field::transfer_encoding) != req.end() && !parser_->chunked()) {
      http_response refused;
      refused.status = 400;
      refused.body = R"({"message":"This transfer encoding is not supported; send the body with a length."})";
      return send(std::move(refused), req.version(), false);
    }
    auto limit = handler_.body_limit(std::string(req.method_string()), std::string(req.target()),
                                     std::string(req[http::field::content_type]));
    if (auto length = parser_->content_length(); length && *length > limit) {
      if (*length > drain_limit) return respond(true);
      auto buffered = std::min<std::uint64_t>(buffer_.size(), *length);
      buffer_.consume(buffered);
      remaining_ = *length - buffered;
      return do_drain();
    }
    parser_->body_limit(limit);
    http::async_read(stream_, buffer_, *parser_, beast::bind_front_handler(&http_session::on_read, shared_from_this()));
  }

  void do_drain() {
    if (remaining_ == 0) return respond(true);
    stream_.expires_after(request_timeout);
    // Only a connection that sends too much pays for the room to throw it away.
    if (!scratch_) scratch_ = std::make_unique<std::array<char, drain_step>>();
    auto chunk = std::min<std::uint64_t>(remaining_, scratch_->size());
    stream_.async_read_some(asio::buffer(scratch_->data(), chunk),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                              if (ec) return fail(ec, "drain");
                              self->remaining_ -= n;
                              self->do_drain();
                            });
  }

  void on_read(beast::error_code ec, std::size_t) {
    bool too_large = ec == http::error::body_limit;
    if (ec && !too_large) return fail(ec, "read");
    respond(too_large);
  }

  void respond(bool too_large) {
    auto& req = parser_->get();
    if (live_ && !too_large && beast::websocket::is_upgrade(req) && req.target().starts_with("/app/"))
      return live::start_websocket_session(std::move(stream_), parser_->release(), peer_, *live_);
    http_request in;
    in.method = std::string(req.method_string());
    in.target = std::string(req.target());
    in.origin = std::string(req[http::field::origin]);
    in.authorization = std::string(req[http::field::authorization]);
    in.content_type = std::string(req[http::field::content_type]);
    in.accept_encoding = std::string(req[http::field::accept_encoding]);
    in.request_id = std::string(req["Orbilo-Request"]);
    in.body = too_large ? std::string() : std::move(req.body());
    in.body_too_large = too_large;
    in.peer = peer_;
    // Upgrades the live channel does not take (another path, or live updates
    // turned off) reach the handler, which refuses them readably.
    in.websocket_upgrade = beast::iequals(req[http::field::upgrade], "websocket");
    bool keep_alive = req.keep_alive() && !too_large;
    auto version = req.version();
    // Nothing else is read from this connection until the answer is sent.
    handler_.handle_async(std::move(in), [self = shared_from_this(), version, keep_alive](http_response out) {
      asio::dispatch(self->stream_.get_executor(), [self, version, keep_alive, out = std::move(out)]() mutable {
        self->hold_ = std::min<std::chrono::milliseconds>(out.hold, longest_hold);
        self->send(std::move(out), version, keep_alive);
      });
    });
  }

  // Taken by value: a snapshot's megabytes move into the response, not copied.
  void send(http_response out, unsigned version, bool keep_alive) {
    auto status = static_cast<http::status>(out.status);
    if (!out.file_path.empty()) {
      http::file_body::value_type file;
      beast::error_code ec;
      file.open(out.file_path.c_str(), beast::file_mode::scan, ec);
      if (!ec) {
        auto res = std::make_shared<http::response<http::file_body>>(std::piecewise_construct,
                                                                     std::make_tuple(std::move(file)),
                                                                     std::make_tuple(status, version));
        fill(*res, out, keep_alive);
        res->prepare_payload();
        return write(res);
      }
      http_response missing;
      missing.status = 404;
      missing.body = R"({"message":"This file is no longer available."})";
      return send(std::move(missing), version, keep_alive);
    }
    if (out.shared_body && out.shared_plain_size) {
      auto res = std::make_shared<http::response<decoded_body>>(status, version);
      fill(*res, out, keep_alive);
      res->body() = {std::move(out.shared_body), out.shared_plain_size, std::move(out.body)};
      res->prepare_payload();
      return write(res);
    }
    if (out.shared_body) {
      auto res = std::make_shared<http::response<shared_body>>(status, version);
      fill(*res, out, keep_alive);
      res->body() = {std::move(out.shared_body), std::move(out.body)};
      res->prepare_payload();
      return write(res);
    }
    auto res = std::make_shared<http::response<http::string_body>>(status, version);
    fill(*res, out, keep_alive);
    res->body() = std::move(out.body);
    res->prepare_payload();
    write(res);
  }

  template <class Response>
  void fill(Response& res, const http_response& out, bool keep_alive) {
    res.set(http::field::server, "orbilo-server");
    res.set(http::field::strict_transport_security, strict_transport);
    if (!out.content_type.empty()) res.set(http::field::content_type, out.content_type);
    for (auto& [name, value] : out.headers) res.set(name, value);
    res.keep_alive(keep_alive);
  }

  template <class Response>
  void write(std::shared_ptr<Response> res) {
    http::async_write(stream_, *res, [self = shared_from_this(), res](beast::error_code ec, std::size_t) {
      self->on_write(ec, res->keep_alive());
    });
  }

  void on_write(beast::error_code ec, bool keep_alive) {
    if (ec) return fail(ec, "write");
    if (!keep_alive) return do_close();
    if (hold_.count() <= 0) return do_read();
    hold_timer_.expires_after(std::exchange(hold_, {}));
    hold_timer_.async_wait([self = shared_from_this()](beast::error_code wait) {
      if (!wait) self->do_read();
    });
  }

  void do_close() {
    stream_.expires_after(handshake_timeout);
    stream_.async_shutdown([self = shared_from_this()](beast::error_code) {});
  }

  tls_stream stream_;
  asio::steady_timer hold_timer_;
  std::chrono::milliseconds hold_{0};
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::unique_ptr<std::array<char, drain_step>> scratch_;
  std::uint64_t remaining_ = 0;
  http_handler& handler_;
  live::hub* live_;
  std::string peer_;
  peer_slots::slot slot_;
};

}  // namespace

void start_http_session(tcp::socket socket, asio::ssl::context& tls, http_handler& handler, live::hub* live,
                        peer_slots::slot slot, std::string peer) {
  std::make_shared<http_session>(std::move(socket), tls, handler, live, std::move(slot), std::move(peer))->run();
}

}  // namespace orbilo::net
