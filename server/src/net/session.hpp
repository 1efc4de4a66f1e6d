#pragma once
#include "net/beast.hpp"
#include "net/http.hpp"

namespace orbilo::net {

namespace beast = boost::beast;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// One TLS connection carrying HTTP requests one after the other.
void start_http_session(tcp::socket socket, asio::ssl::context& tls, http_handler& handler);

}  // namespace orbilo::net
