#include "net/compression.hpp"
#include "net/brotli_parts.hpp"

#include <brotli/decode.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace orbilo::net {
namespace {

TEST(accepts_brotli, reads_codings_and_refusals) {
  struct row {
    const char* header;
    bool takes;
  };
  for (auto [header, takes] : {row{"br", true}, row{"gzip, deflate, br", true}, row{"BR;q=0.5", true},
                               row{" br ; q=1", true}, row{"br;q=0", false}, row{"br; q=0.000", false},
                               row{"br;q=0.001", true}, row{"gzip", false}, row{"", false}, row{"brotli", false},
                               row{"*", false}, row{"xbr, gzip", false}})
    EXPECT_EQ(accepts_brotli(header), takes) << header;
}

std::string tasks_json(int count, const std::string& title = "Task number ") {
  std::string body = "[";
  for (int i = 0; i < count; ++i) body += R"({"id":)" + std::to_string(i) + R"(,"title":")" + title + std::to_string(i) + "\"},";
  body.back() = ']';
  return body;
}

std::string unpacked(const std::string& packed) {
  std::string back(16 * 1024 * 1024, '\0');
  auto size = back.size();
  if (BrotliDecoderDecompress(packed.size(), reinterpret_cast<const std::uint8_t*>(packed.data()), &size,
                              reinterpret_cast<std::uint8_t*>(back.data())) != BROTLI_DECODER_RESULT_SUCCESS)
    return "(not Brotli)";
  back.resize(size);
  return back;
}

// The text of a stream, also of one flushed but not ended; nothing when it is not Brotli.
std::optional<std::string> brotli_decompress(std::string_view packed) {
  constexpr std::size_t step = 64 * 1024;
  auto* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!state) return std::nullopt;
  std::string out;
  auto next_in = reinterpret_cast<const std::uint8_t*>(packed.data());
  std::size_t available_in = packed.size();
  BrotliDecoderResult result;
  do {
    auto used = out.size();
    out.resize(used + step);
    auto next_out = reinterpret_cast<std::uint8_t*>(out.data() + used);
    std::size_t available_out = step;
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
    out.resize(used + step - available_out);
    // Out of input with the output full, it may still hold decoded bytes back.
  } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT ||
           (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT && BrotliDecoderHasMoreOutput(state)));
  BrotliDecoderDestroyInstance(state);
  bool whole = available_in == 0 &&
               (result == BROTLI_DECODER_RESULT_SUCCESS || result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT);
  if (!whole) return std::nullopt;
  return out;
}

TEST(brotli_compress, round_trips_and_shrinks_json) {
  auto body = tasks_json(2000);
  auto packed = brotli_compress(body);
  ASSERT_TRUE(packed);
  EXPECT_LT(packed->size() * 5, body.size());
  EXPECT_EQ(unpacked(*packed), body);
}

// A kept part, flushed, followed by each reader's own end as it stands: one
// stream a standard decoder reads whole, whatever the length of the end.
TEST(brotli_parts, a_shared_start_and_an_own_end_read_as_one_stream) {
  auto start = tasks_json(3000);
  for (int quality : {1, 5}) {
    brotli_encoder encoder(quality, start.size());
    // In pieces, as the snapshot writer hands them over.
    for (std::size_t at = 0; at < start.size(); at += 10000) ASSERT_TRUE(encoder.add(std::string_view(start).substr(at, 10000)));
    ASSERT_TRUE(encoder.flush());
    auto shared = encoder.output();
    EXPECT_LT(shared.size() * 5, start.size());
    auto back = brotli_decompress(shared);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), start.size());
    EXPECT_TRUE(*back == start) << "a flushed stream reads back before its end";
    for (std::size_t length : {0ul, 1ul, 300ul, 65536ul, 65537ul, 200000ul}) {
      std::string own(length, 'x');
      for (std::size_t i = 0; i < length; ++i) own[i] = static_cast<char>('a' + i * 7 % 26);
      EXPECT_TRUE(unpacked(shared + brotli_plain_end(own)) == start + own) << "quality " << quality << ", end of " << length;
    }
  }
}

TEST(brotli_parts, refuses_what_is_not_brotli) {
  EXPECT_FALSE(brotli_decompress("this is plain text, not a stream"));
  auto packed = *brotli_compress(tasks_json(100));
  EXPECT_FALSE(brotli_decompress(packed + "trailing bytes"));
}

}  // namespace
}  // namespace orbilo::net
