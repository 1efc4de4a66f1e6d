#pragma once

#include <string_view>

namespace orbilo::shell {

// A PEM certificate the web view trusts for the host "localhost" only (the development
// server's); empty unless the build was given one.
extern const std::string_view trusted_cert_pem;

}  // namespace orbilo::shell
