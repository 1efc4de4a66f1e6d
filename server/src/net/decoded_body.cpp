#include "net/decoded_body.hpp"

#include <brotli/decode.h>

namespace orbilo::net {

decoded_body::writer::~writer() {
  if (state_) BrotliDecoderDestroyInstance(state_);
}

void decoded_body::writer::init(boost::beast::error_code& ec) {
  ec = {};
  state_ = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!state_) return ec.assign(boost::system::errc::not_enough_memory, boost::system::generic_category());
  next_in_ = reinterpret_cast<const std::uint8_t*>(value_.packed->data());
  available_in_ = value_.packed->size();
  piece_ = std::make_unique<std::array<char, 64 * 1024>>();
}

boost::optional<std::pair<decoded_body::writer::const_buffers_type, bool>> decoded_body::writer::get(
    boost::beast::error_code& ec) {
  ec = {};
  if (decoded_ < value_.plain_size) {
    auto next_out = reinterpret_cast<std::uint8_t*>(piece_->data());
    std::size_t available_out = std::min(piece_->size(), value_.plain_size - decoded_);
    auto room = available_out;
    auto result = BrotliDecoderDecompressStream(state_, &available_in_, &next_in_, &available_out, &next_out, nullptr);
    auto made = room - available_out;
    // The length was promised in the head: bytes that decode to anything else end the answer.
    if (result == BROTLI_DECODER_RESULT_ERROR || made == 0) {
      ec.assign(boost::system::errc::illegal_byte_sequence, boost::system::generic_category());
      return boost::none;
    }
    decoded_ += made;
    return {{const_buffers_type(piece_->data(), made), true}};
  }
  if (own_sent_) return boost::none;
  own_sent_ = true;
  return {{boost::asio::buffer(value_.own), false}};
}

}  // namespace orbilo::net
