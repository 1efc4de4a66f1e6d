// Access tokens as a client presents them. The input is read as a token, and
// its first bytes also choose a principal whose real token must read back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "auth/sessions.hpp"

namespace {

constexpr std::int64_t now = 1'800'000'000;
const orbilo::auth::keys server_key{{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                      17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32}}};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orbilo::auth::crypto_init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orbilo::auth;
  std::string_view token(reinterpret_cast<const char*>(data), size);
  read_access(server_key, token, now);

  if (size >= 24) {
    std::int64_t user, session, expires;
    std::memcpy(&user, data, 8);
    std::memcpy(&session, data + 8, 8);
    std::memcpy(&expires, data + 16, 8);
    auto who = read_access(server_key, make_access(server_key, user, session, expires), now);
    bool live = expires > now;
    if (live != who.has_value()) std::abort();
    if (who && (who->user != user || who->session != session)) std::abort();
  }
  return 0;
}
