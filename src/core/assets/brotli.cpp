#include "core/assets/brotli.hpp"

#include <brotli/decode.h>

namespace orbilo::assets {

std::optional<std::vector<std::uint8_t>> brotli_decode(std::span<const std::uint8_t> compressed,
                                                       std::size_t original_size) {
  // One spare byte makes a stream that expands to more than it should fail visibly
  // instead of being cut to fit.
  std::vector<std::uint8_t> out(original_size + 1);
  std::size_t decoded = out.size();
  if (BrotliDecoderDecompress(compressed.size(), compressed.data(), &decoded, out.data()) !=
          BROTLI_DECODER_RESULT_SUCCESS ||
      decoded != original_size) {
    return std::nullopt;
  }
  out.resize(decoded);
  return out;
}

}  // namespace orbilo::assets
