#pragma once
#include <string>

#include "net/beast.hpp"
#include "net/tls_stream.hpp"

namespace orbilo::live {

class hub;

// Takes over a TLS connection whose request asks to upgrade to the live
// channel's WebSocket; the request has been read in full.
void start_websocket_session(net::tls_stream&& stream,
                             boost::beast::http::request<boost::beast::http::string_body>&& request,
                             std::string peer, hub& hub);

}  // namespace orbilo::live
