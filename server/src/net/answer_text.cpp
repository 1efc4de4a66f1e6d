#include "net/answer_text.hpp"

#include <brotli/decode.h>

namespace orbilo::net {

std::optional<std::string> answer_text(const http_response& r) {
  if (!r.shared_body) return r.body;
  if (!r.shared_plain_size) return *r.shared_body + r.body;
  std::string out(r.shared_plain_size, '\0');
  auto size = out.size();
  auto next_in = reinterpret_cast<const std::uint8_t*>(r.shared_body->data());
  std::size_t available_in = r.shared_body->size();
  auto next_out = reinterpret_cast<std::uint8_t*>(out.data());
  auto* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!state) return std::nullopt;
  while (size > 0) {
    auto before = size;
    auto result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &size, &next_out, nullptr);
    if (result == BROTLI_DECODER_RESULT_ERROR || size == before) break;
  }
  BrotliDecoderDestroyInstance(state);
  if (size != 0) return std::nullopt;
  return out + r.body;
}

}  // namespace orbilo::net
