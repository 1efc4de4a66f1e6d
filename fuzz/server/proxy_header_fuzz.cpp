// PROXY headers as a load balancer (or anyone who can reach the server from a
// balancer's address) sends them. A complete header never claims more bytes
// than were read, a wish for more bytes never asks for fewer than are there or
// past the cap, and a named client is an address the server reads back as itself.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/proxy_header.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orbilo::net;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (size < proxy_header_min) return 0;
  auto reading = read_proxy_header(bytes);
  if (reading.state == proxy_reading::complete) {
    if (reading.length > size || reading.length > proxy_header_max) std::abort();
    if (reading.source && canonical_address(*reading.source) != reading.source) std::abort();
  }
  if (reading.state == proxy_reading::incomplete && (reading.length <= size || reading.length > proxy_header_max))
    std::abort();
  return 0;
}
