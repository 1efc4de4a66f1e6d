#pragma once
#include <functional>
#include <string>

#include "net/session.hpp"

namespace orbilo::net {

// A connection from a load balancer begins with a PROXY header naming the
// client. Reads exactly that header, never a byte of the TLS that follows,
// then hands the connection on with the client's address (the balancer's own
// when the header names none, as for its health checks). A connection whose
// header is missing, malformed or slow is closed.
using proxied = std::function<void(tcp::socket socket, std::string client)>;
void read_proxy_intake(tcp::socket socket, std::string balancer, proxied then);

}  // namespace orbilo::net
