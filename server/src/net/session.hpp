#pragma once
#include "net/beast.hpp"
#include "net/http.hpp"
#include "net/peer_slots.hpp"

namespace orbilo::net {

namespace beast = boost::beast;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// One TLS connection carrying HTTP requests one after the other from the
// client at `peer`; it holds its address's slot until it ends.
void start_http_session(tcp::socket socket, asio::ssl::context& tls, http_handler& handler, live::hub* live,
                        peer_slots::slot slot, std::string peer);

}  // namespace orbilo::net
