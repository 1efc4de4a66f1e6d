#include "net/tls_stream.hpp"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <sys/socket.h>

#include <cerrno>

namespace orbilo::net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;

// The error a failed OpenSSL call stands for, as Asio's TLS stream reports it.
beast::error_code failure(int code, unsigned long queued) {
  if (code == SSL_ERROR_ZERO_RETURN) return asio::error::eof;
  if (queued) {
    // A peer that just drops the connection, without the close alert.
    if (ERR_GET_REASON(queued) == SSL_R_UNEXPECTED_EOF_WHILE_READING) return asio::ssl::error::stream_truncated;
    return beast::error_code(static_cast<int>(queued), asio::error::get_ssl_category());
  }
  if (code == SSL_ERROR_SYSCALL && errno != 0) return beast::error_code(errno, asio::error::get_system_category());
  return asio::ssl::error::stream_truncated;
}

}  // namespace

tls_stream::tls_stream(next_layer_type socket, asio::ssl::context& ctx)
    : socket_(std::move(socket)), ssl_(SSL_new(ctx.native_handle())) {
  if (!ssl_) return;
  beast::error_code ec;
  socket_.non_blocking(true, ec);
  if (ec || SSL_set_fd(ssl_, static_cast<int>(socket_.native_handle())) != 1) {
    SSL_free(ssl_);
    ssl_ = nullptr;
    return;
  }
  SSL_set_accept_state(ssl_);
  // A write that would block is taken up again later from wherever Beast then holds the bytes.
  SSL_set_mode(ssl_, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
}

// The deadline stays behind: its wait points at the stream it was set on.
tls_stream::tls_stream(tls_stream&& other) noexcept
    : socket_(std::move(other.socket_)), ssl_(std::exchange(other.ssl_, nullptr)), alert_sent_(other.alert_sent_) {
  other.expires_never();
}

tls_stream::~tls_stream() {
  if (ssl_) SSL_free(ssl_);
}

void tls_stream::expires_after(std::chrono::steady_clock::duration after) {
  if (!timer_) timer_ = std::make_unique<asio::steady_timer>(socket_.get_executor());
  timed_out_ = false;
  timer_->expires_after(after);
  timer_->async_wait([this](beast::error_code ec) {
    if (ec) return;  // set again or stopped
    timed_out_ = true;
    beast::error_code ignored;
    socket_.cancel(ignored);
    socket_.close(ignored);
  });
}

void tls_stream::expires_never() {
  if (timer_) timer_->cancel();
  timed_out_ = false;
}

beast::error_code tls_stream::after_wait(beast::error_code ec) const {
  if (timed_out_) return beast::error::timeout;
  return ec;
}

bool tls_stream::usable(beast::error_code& ec) const {
  if (!ssl_) ec = asio::error::bad_descriptor;
  else if (timed_out_) ec = beast::error::timeout;
  return !ec;
}

tls_stream::outcome tls_stream::failed_call(int rc, beast::error_code& ec) {
  int code = SSL_get_error(ssl_, rc);
  if (code == SSL_ERROR_WANT_READ) return outcome::wait_read;
  if (code == SSL_ERROR_WANT_WRITE) return outcome::wait_write;
  ec = failure(code, ERR_get_error());
  return outcome::done;
}

tls_stream::outcome tls_stream::transfer(bool reading, void* data, std::size_t size, std::size_t& moved,
                                         beast::error_code& ec) {
  if (!usable(ec)) return outcome::done;
  ERR_clear_error();
  errno = 0;
  int rc = reading ? SSL_read_ex(ssl_, data, size, &moved) : SSL_write_ex(ssl_, data, size, &moved);
  if (rc == 1) return outcome::done;
  moved = 0;
  return failed_call(rc, ec);
}

tls_stream::outcome tls_stream::advance(step s, beast::error_code& ec) {
  if (!usable(ec)) return outcome::done;
  if (s == step::shutdown && alert_sent_) return drain(ec);
  ERR_clear_error();
  errno = 0;
  // OpenSSL writes each record of a flight (the server's hello and certificate,
  // then its session tickets) with a call of its own: corked, each flight goes
  // out in one segment, as it did through Asio's buffer.
  int cork = 1;
  auto fd = socket_.native_handle();
  if (s == step::handshake) ::setsockopt(fd, IPPROTO_TCP, TCP_CORK, &cork, sizeof cork);
  int rc = s == step::handshake ? SSL_do_handshake(ssl_) : SSL_shutdown(ssl_);
  cork = 0;
  if (s == step::handshake) ::setsockopt(fd, IPPROTO_TCP, TCP_CORK, &cork, sizeof cork);
  if (rc == 1 || (s == step::shutdown && rc == 0)) {
    if (s == step::handshake) return outcome::done;
    alert_sent_ = true;
    return drain(ec);
  }
  auto o = failed_call(rc, ec);
  if (o == outcome::done && s == step::shutdown) {
    beast::error_code ignored;
    socket_.close(ignored);
  }
  return o;
}

// After the close alert: no more to send, and whatever the peer still sends
// is read and dropped until it closes too. Closing with unread bytes would
// reset the connection and could destroy the last answer on its way.
tls_stream::outcome tls_stream::drain(beast::error_code& ec) {
  beast::error_code step_ec;
  socket_.shutdown(next_layer_type::shutdown_send, step_ec);
  char scrap[512];
  while (true) {
    socket_.read_some(asio::buffer(scrap), step_ec);
    if (step_ec == asio::error::would_block || step_ec == asio::error::try_again) return outcome::wait_read;
    if (step_ec) break;
  }
  if (step_ec != asio::error::eof) ec = step_ec;
  beast::error_code ignored;
  socket_.close(ignored);
  return outcome::done;
}

void teardown(beast::role_type, tls_stream& stream, beast::error_code& ec) {
  // Beast's synchronous close, never used by the server's sessions: the socket just closes.
  stream.next_layer().close(ec);
}

}  // namespace orbilo::net
