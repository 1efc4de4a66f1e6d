#pragma once
#include <cstddef>
#include <string>
#include <string_view>

struct BrotliEncoderStateStruct;

namespace orbilo::net {

// Brotli streams made of a shared start and a short end of their own: the
// workspace part of a snapshot is compressed once and kept, and each reader's
// answer is those bytes followed by their own part, sent as it stands in an
// uncompressed meta-block (RFC 7932, 9.2), and the stream's last, empty
// meta-block. No reader's answer is compressed again.
class brotli_encoder {
 public:
  brotli_encoder(int quality, std::size_t size_hint);
  ~brotli_encoder();
  brotli_encoder(const brotli_encoder&) = delete;

  // Compresses `plain`, adding to the output; false once the encoder failed.
  bool add(std::string_view plain);
  // Ends the output on a byte boundary with everything added so far in it,
  // without ending the stream.
  bool flush();
  std::string& output() { return out_; }

 private:
  bool run(int operation, std::string_view plain);
  BrotliEncoderStateStruct* state_;
  std::string out_;
};

// The bytes that end a flushed stream with `plain` as it stands.
std::string brotli_plain_end(std::string_view plain);

}  // namespace orbilo::net
