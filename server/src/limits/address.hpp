#pragma once
#include <string>

namespace orbilo::limits {

// The part of a peer's address that limits count by: an IPv4 address whole
// (also when it arrives IPv4-mapped), an IPv6 address by its /64 network,
// which one subscriber can fill with addresses of its own at will.
std::string address_key(const std::string& peer);

}  // namespace orbilo::limits
