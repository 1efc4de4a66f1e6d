#include "net/brotli_parts.hpp"

#include <brotli/encode.h>

#include <algorithm>
#include <cstdint>

namespace orbilo::net {
namespace {

// Four length nibbles, the shortest header: a meta-block holds up to 64 KiB then.
constexpr std::size_t plain_block_limit = 1 << 16;
// Output is taken from the encoder in pieces of this size.
constexpr std::size_t output_step = 64 * 1024;

}  // namespace

brotli_encoder::brotli_encoder(int quality, std::size_t size_hint)
    : state_(BrotliEncoderCreateInstance(nullptr, nullptr, nullptr)) {
  if (!state_) return;
  BrotliEncoderSetParameter(state_, BROTLI_PARAM_QUALITY, static_cast<std::uint32_t>(quality));
  BrotliEncoderSetParameter(state_, BROTLI_PARAM_MODE, BROTLI_MODE_TEXT);
  if (size_hint)
    BrotliEncoderSetParameter(state_, BROTLI_PARAM_SIZE_HINT,
                              static_cast<std::uint32_t>(std::min<std::size_t>(size_hint, 1u << 30)));
}

brotli_encoder::~brotli_encoder() {
  if (state_) BrotliEncoderDestroyInstance(state_);
}

bool brotli_encoder::run(int operation, std::string_view plain) {
  if (!state_) return false;
  auto next_in = reinterpret_cast<const std::uint8_t*>(plain.data());
  std::size_t available_in = plain.size();
  do {
    auto used = out_.size();
    out_.resize(used + output_step);
    auto next_out = reinterpret_cast<std::uint8_t*>(out_.data() + used);
    std::size_t available_out = output_step;
    bool ok = BrotliEncoderCompressStream(state_, static_cast<BrotliEncoderOperation>(operation), &available_in,
                                          &next_in, &available_out, &next_out, nullptr);
    out_.resize(used + output_step - available_out);
    if (!ok) {
      BrotliEncoderDestroyInstance(state_);
      state_ = nullptr;
      return false;
    }
  } while (available_in > 0 || BrotliEncoderHasMoreOutput(state_));
  return true;
}

bool brotli_encoder::add(std::string_view plain) { return run(BROTLI_OPERATION_PROCESS, plain); }

bool brotli_encoder::flush() { return run(BROTLI_OPERATION_FLUSH, {}); }

std::string brotli_plain_end(std::string_view plain) {
  std::string out;
  while (!plain.empty()) {
    auto length = std::min(plain.size(), plain_block_limit);
    // ISLAST 0, MNIBBLES 4 (code 0), MLEN - 1 in 16 bits, ISUNCOMPRESSED 1; then
    // zero bits up to the byte boundary: 20 bits in three bytes.
    std::uint32_t header = static_cast<std::uint32_t>(length - 1) << 3 | 1u << 19;
    for (int i = 0; i < 3; ++i) out += static_cast<char>(header >> (8 * i) & 0xff);
    out.append(plain.substr(0, length));
    plain.remove_prefix(length);
  }
  out += '\x03';  // ISLAST 1, ISLASTEMPTY 1
  return out;
}

}  // namespace orbilo::net
