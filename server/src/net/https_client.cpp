/*
 * Performs one HTTPS exchange per call on a connection of its own: split the address, resolve,
 * connect, handshake, write, read, shut down. Each network step after resolving is started
 * asynchronously and run to its end on a private io_context, which makes the call blocking but
 * still bound by a deadline. No connection or TLS state outlives the call, and a step that fails
 * before the answer is complete ends it with a transport_error.
 */
#include "net/https_client.hpp"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "net/session.hpp"

namespace orbilo::net {
namespace {

namespace http = beast::http;
constexpr std::uint64_t answer_limit = 8 * 1024 * 1024;

struct parsed_url {
  std::string host, port, target;
};

parsed_url parse(const std::string& url) {
  const std::string scheme = "https://";
  if (url.rfind(scheme, 0) != 0) throw transport_error("only https addresses are called", false, false);
  auto rest = url.substr(scheme.size());
  auto slash = rest.find('/');
  auto authority = rest.substr(0, slash);
  parsed_url out;
  out.target = slash == std::string::npos ? "/" : rest.substr(slash);
  auto colon = authority.rfind(':');
  if (colon != std::string::npos && authority.find(']') == std::string::npos) {
    out.host = authority.substr(0, colon);
    out.port = authority.substr(colon + 1);
  } else {
    out.host = authority;
    out.port = "443";
  }
  if (out.host.empty()) throw transport_error("the address has no host", false, false);
  return out;
}

// Runs one asynchronous step to its end, so that the stream's deadline holds.
template <class Start>
beast::error_code step(asio::io_context& ioc, Start start) {
  beast::error_code out;
  start([&out](beast::error_code ec, auto&&...) { out = ec; });
  // The previous run() left the context stopped when it ran out of work; without the restart, the
  // next run() would return at once and the step would never complete.
  ioc.restart();
  ioc.run();
  return out;
}

bool is_ip(const std::string& host) {
  beast::error_code ec;
  asio::ip::make_address(host, ec);
  return !ec;
}

}  // namespace

https_client::https_client(std::string extra_ca_file, std::chrono::seconds timeout)
    : ca_file_(std::move(extra_ca_file)), timeout_(timeout) {}

incoming_response https_client::send(const outgoing_request& request) const {
  auto url = parse(request.url);
  asio::io_context ioc;
  asio::ssl::context tls(asio::ssl::context::tls_client);
  tls.set_default_verify_paths();
  if (!ca_file_.empty()) tls.load_verify_file(ca_file_);
  tls.set_verify_mode(asio::ssl::verify_peer);
  beast::ssl_stream<beast::tcp_stream> stream(ioc, tls);
  SSL* ssl = stream.native_handle();
  // verify_peer alone checks the chain, not whom the certificate was issued to, so the expected
  // address or name is set here, before the handshake. Server name indication carries host names
  // only, so an IP address skips it.
  if (is_ip(url.host)) {
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), url.host.c_str());
  } else {
    SSL_set_tlsext_host_name(ssl, url.host.c_str());
    SSL_set1_host(ssl, url.host.c_str());
  }

  // Renewed before each step, so the timeout bounds a step and not the call: with 10 s, connect,
  // handshake, write and read may take 10 s each. Resolving is synchronous and outside it.
  auto deadline = [&] { beast::get_lowest_layer(stream).expires_after(timeout_); };
  tcp::resolver resolver(ioc);
  beast::error_code ec;
  auto endpoints = resolver.resolve(url.host, url.port, ec);
  if (ec) throw transport_error("could not resolve " + url.host, false, false);
  deadline();
  ec = step(ioc, [&](auto h) { beast::get_lowest_layer(stream).async_connect(endpoints, h); });
  if (ec) throw transport_error("could not connect to " + url.host + ": " + ec.message(), false, ec == beast::error::timeout);
  deadline();
  ec = step(ioc, [&](auto h) { stream.async_handshake(asio::ssl::stream_base::client, h); });
  if (ec) throw transport_error("TLS with " + url.host + " failed: " + ec.message(), false, ec == beast::error::timeout);

  http::request<http::string_body> req{http::string_to_verb(request.method), url.target, 11};
  req.set(http::field::host, url.port == "443" ? url.host : url.host + ":" + url.port);
  req.set(http::field::user_agent, "orbilo-server");
  // Set after the defaults, so a caller's Host or User-Agent replaces the one above.
  for (auto& [name, value] : request.headers) req.set(name, value);
  req.body() = request.body;
  if (!request.body.empty() || request.method == "POST" || request.method == "PATCH" || request.method == "PUT")
    req.prepare_payload();
  deadline();
  ec = step(ioc, [&](auto h) { http::async_write(stream, req, h); });
  if (ec) throw transport_error("sending to " + url.host + " failed: " + ec.message(), false, ec == beast::error::timeout);

  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  parser.body_limit(answer_limit);
  deadline();
  ec = step(ioc, [&](auto h) { http::async_read(stream, buffer, parser, h); });
  // The request has been written in full by now, so `sent` is true: the peer may have acted on it
  // even though no usable answer came. An answer over answer_limit ends here too.
  if (ec) throw transport_error(url.host + " did not answer: " + ec.message(), true, ec == beast::error::timeout);

  incoming_response out;
  auto& res = parser.get();
  out.status = static_cast<int>(res.result_int());
  for (auto& field : res) {
    std::string name(field.name_string());
    for (auto& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    out.headers[name] = std::string(field.value());
  }
  out.body = std::move(res.body());
  // The answer is already complete, so the closing handshake gets a short deadline and its error
  // is ignored.
  beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(2));
  step(ioc, [&](auto h) { stream.async_shutdown(h); });
  return out;
}

}  // namespace orbilo::net
