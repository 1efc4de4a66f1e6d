// TLS straight over the connection's socket: OpenSSL reads and writes the
// socket itself, and the stream waits for readiness when it would block.
// Asio's own TLS stream keeps four 17 KiB buffers per connection for its
// whole life (its two record buffers and a BIO pair), which was most of an
// idle live channel's memory; here OpenSSL's own buffers are all there is, and
// SSL_MODE_RELEASE_BUFFERS gives them back while the connection is idle.
#pragma once
#include <openssl/ssl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "net/beast.hpp"

namespace orbilo::net {

class tls_stream {
 public:
  using next_layer_type = boost::asio::ip::tcp::socket;
  using executor_type = next_layer_type::executor_type;

  // Serves TLS on `socket` with the context's certificate; false from `ok()`
  // when OpenSSL could not make the connection's state.
  tls_stream(next_layer_type socket, boost::asio::ssl::context& ctx);
  tls_stream(tls_stream&& other) noexcept;
  tls_stream(const tls_stream&) = delete;
  ~tls_stream();

  bool ok() const { return ssl_ != nullptr; }
  executor_type get_executor() { return socket_.get_executor(); }
  next_layer_type& next_layer() { return socket_; }

  // Like beast::tcp_stream's: every operation pending when the time is up ends
  // with beast::error::timeout, and the socket is closed.
  void expires_after(std::chrono::steady_clock::duration after);
  void expires_never();

  template <class MutableBuffers, class Handler>
  auto async_read_some(const MutableBuffers& buffers, Handler&& handler) {
    return boost::asio::async_compose<Handler, void(boost::beast::error_code, std::size_t)>(
        op<MutableBuffers, true>{*this, buffers}, handler, socket_);
  }
  template <class ConstBuffers, class Handler>
  auto async_write_some(const ConstBuffers& buffers, Handler&& handler) {
    return boost::asio::async_compose<Handler, void(boost::beast::error_code, std::size_t)>(
        op<ConstBuffers, false>{*this, buffers}, handler, socket_);
  }
  template <class Handler>
  auto async_handshake(Handler&& handler) {
    return boost::asio::async_compose<Handler, void(boost::beast::error_code)>(step_op{*this, step::handshake},
                                                                               handler, socket_);
  }
  // Sends the close alert, reads until the peer closes (or the deadline), and closes the socket.
  template <class Handler>
  auto async_shutdown(Handler&& handler) {
    return boost::asio::async_compose<Handler, void(boost::beast::error_code)>(step_op{*this, step::shutdown},
                                                                               handler, socket_);
  }

 private:
  enum class step { handshake, shutdown };
  // One call into OpenSSL: done (with `ec` set on failure), or the readiness to wait for.
  enum class outcome { done, wait_read, wait_write };
  outcome transfer(bool reading, void* data, std::size_t size, std::size_t& moved, boost::beast::error_code& ec);
  outcome advance(step s, boost::beast::error_code& ec);
  bool usable(boost::beast::error_code& ec) const;
  // What SSL_get_error makes of a call's failure.
  outcome failed_call(int rc, boost::beast::error_code& ec);
  outcome drain(boost::beast::error_code& ec);
  // A wait that ended in error: the timeout's code when the time was up.
  boost::beast::error_code after_wait(boost::beast::error_code ec) const;

  // Small pieces of one write (an answer's head comes as many) go into one
  // record, up to this size; each would otherwise be a record and a write of its own.
  static constexpr std::size_t coalesce_limit = 16 * 1024;

  template <class Buffers, bool Reading>
  struct op {
    tls_stream& s;
    Buffers buffers;
    bool started = false;
    boost::beast::error_code result{};
    std::size_t moved = 0;
    bool finished = false;
    std::string flat{};  // the coalesced pieces, kept until written

    template <class Self>
    void operator()(Self& self, boost::beast::error_code ec = {}) {
      // Never completes inside the call that began it: the result waits one defer.
      if (finished) return self.complete(result, moved);
      if (ec) return self.complete(s.after_wait(ec), 0);
      auto first = boost::beast::buffers_front(buffers);
      const void* data = first.data();
      std::size_t size = first.size();
      if constexpr (!Reading) {
        if (!started && size < coalesce_limit && boost::beast::buffer_bytes(buffers) > size) {
          flat.resize(std::min<std::size_t>(boost::beast::buffer_bytes(buffers), coalesce_limit));
          boost::asio::buffer_copy(boost::asio::buffer(flat), buffers);
        }
        if (!flat.empty()) {
          data = flat.data();
          size = flat.size();
        }
      }
      auto o = size == 0 ? outcome::done : s.transfer(Reading, const_cast<void*>(data), size, moved, result);
      if (o != outcome::done) {
        started = true;
        return s.socket_.async_wait(o == outcome::wait_read ? next_layer_type::wait_read : next_layer_type::wait_write,
                                    std::move(self));
      }
      if (started) return self.complete(result, moved);
      finished = true;
      // Deferred, not posted: a continuation runs on this thread next, where a
      // post would wake another thread for each record sent.
      boost::asio::defer(s.get_executor(), std::move(self));
    }
  };

  struct step_op {
    tls_stream& s;
    step what;
    bool started = false;
    boost::beast::error_code result{};
    bool finished = false;

    template <class Self>
    void operator()(Self& self, boost::beast::error_code ec = {}) {
      if (finished) return self.complete(result);
      if (ec) return self.complete(s.after_wait(ec));
      auto o = s.advance(what, result);
      if (o != outcome::done) {
        started = true;
        return s.socket_.async_wait(o == outcome::wait_read ? next_layer_type::wait_read : next_layer_type::wait_write,
                                    std::move(self));
      }
      if (started) return self.complete(result);
      finished = true;
      boost::asio::defer(s.get_executor(), std::move(self));
    }
  };

  next_layer_type socket_;
  SSL* ssl_ = nullptr;
  // Made on the first deadline: a connection that never sets one holds none.
  std::unique_ptr<boost::asio::steady_timer> timer_;
  bool timed_out_ = false;
  bool alert_sent_ = false;
};

// How a WebSocket over this stream closes (found by Beast through ADL).
void teardown(boost::beast::role_type role, tls_stream& stream, boost::beast::error_code& ec);

template <class Handler>
void async_teardown(boost::beast::role_type, tls_stream& stream, Handler&& handler) {
  stream.async_shutdown(std::forward<Handler>(handler));
}

}  // namespace orbilo::net
