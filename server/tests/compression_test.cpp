#include "net/compression.hpp"

#include <brotli/decode.h>
#include <gtest/gtest.h>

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

TEST(brotli_compress, round_trips_and_shrinks_json) {
  std::string body = "[";
  for (int i = 0; i < 2000; ++i) body += R"({"id":)" + std::to_string(i) + R"(,"title":"Task number )" + std::to_string(i) + "\"},";
  body.back() = ']';
  auto packed = brotli_compress(body);
  ASSERT_TRUE(packed);
  EXPECT_LT(packed->size() * 5, body.size());
  std::string back(body.size(), '\0');
  auto size = back.size();
  ASSERT_EQ(BrotliDecoderDecompress(packed->size(), reinterpret_cast<const std::uint8_t*>(packed->data()), &size,
                                    reinterpret_cast<std::uint8_t*>(back.data())),
            BROTLI_DECODER_RESULT_SUCCESS);
  back.resize(size);
  EXPECT_EQ(back, body);
}

}  // namespace
}  // namespace orbilo::net
