#include "net/compression.hpp"
#include "net/compressed_cache.hpp"

#include <brotli/decode.h>
#include <gtest/gtest.h>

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

TEST(brotli_compress, round_trips_and_shrinks_json) {
  auto body = tasks_json(2000);
  auto packed = brotli_compress(body);
  ASSERT_TRUE(packed);
  EXPECT_LT(packed->size() * 5, body.size());
  EXPECT_EQ(unpacked(*packed), body);
}

TEST(compressed_cache, serves_a_stored_form_only_for_the_very_same_bytes) {
  compressed_cache cache(1024 * 1024);
  auto first = tasks_json(2000);
  auto changed = first;
  changed[changed.size() / 2] = changed[changed.size() / 2] == '1' ? '2' : '1';  // one character in the middle
  auto shorter = first.substr(0, first.size() - 1);

  ASSERT_EQ(unpacked(*cache.brotli(first)), first);
  EXPECT_EQ(unpacked(*cache.brotli(first)), first);
  EXPECT_EQ(cache.size().hits, 1u);
  for (auto* other : {&changed, &shorter}) EXPECT_EQ(unpacked(*cache.brotli(*other)), *other);
  EXPECT_EQ(cache.size().hits, 1u);
  EXPECT_EQ(cache.size().misses, 3u);
  EXPECT_EQ(unpacked(*cache.brotli(first)), first);
  EXPECT_EQ(cache.size().hits, 2u);
}

TEST(compressed_cache, keeps_within_its_room_dropping_the_least_recently_used) {
  auto one_size = brotli_compress(tasks_json(2000, "Title 0 "))->size();
  compressed_cache cache(one_size * 4 + one_size / 2);
  std::vector<std::string> bodies;
  for (int i = 0; i < 12; ++i) bodies.push_back(tasks_json(2000, "Title " + std::to_string(i) + " "));
  for (int i = 0; i < 12; ++i) {
    cache.brotli(bodies[i]);
    cache.brotli(bodies[0]);  // kept in use, so never the one dropped
    EXPECT_LE(cache.size().bytes, one_size * 4 + one_size / 2);
  }
  EXPECT_LE(cache.size().entries, 5u);
  auto hits = cache.size().hits;
  cache.brotli(bodies[0]);
  cache.brotli(bodies[11]);
  EXPECT_EQ(cache.size().hits, hits + 2);
  cache.brotli(bodies[1]);  // long gone
  EXPECT_EQ(cache.size().hits, hits + 2);

  // A form larger than a quarter of the room is handed out but not kept.
  compressed_cache small(one_size * 2);
  EXPECT_EQ(unpacked(*small.brotli(bodies[3])), bodies[3]);
  EXPECT_EQ(small.size().entries, 0u);
}

}  // namespace
}  // namespace orbilo::net
