// The credential command's arguments, and the token's stored UTF-16 form: a
// value the host accepts must survive the store's encoding unchanged, and a
// blob another program planted must decode to UTF-8 or be refused.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "core/bridge/commands.hpp"
#include "utf16.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orbilo;
  std::string_view input(reinterpret_cast<const char*>(data), size);

  auto decoded = bridge::decode_credential_value(input);
  if (auto* value = std::get_if<std::optional<std::string>>(&decoded); value && *value) {
    if (!credential::is_utf8(**value)) std::abort();  // JSON text is UTF-8 by the parser's rules
  }

  if (auto encoded = credential::encode_utf16le(input)) {
    auto back = credential::decode_utf16le(encoded.value().bytes());
    if (!back || back.value().text() != input) std::abort();
  }
  if (auto text = credential::decode_utf16le(std::span<const std::uint8_t>(data, size))) {
    if (!credential::is_utf8(text.value().text())) std::abort();
  }
  return 0;
}
