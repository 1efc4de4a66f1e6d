/*
 * Tests the credential code from the bottom up: the UTF-8 to UTF-16LE codec, the wiping of
 * buffers, then the credential command on top of a fake store. The command tests switch failures
 * on in the fake, or count the calls that reach it. At the end a fixture wraps the same fake for
 * the store cases shared with other backends.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "credential_command.hpp"
#include "fake_store.hpp"
#include "store_cases.hpp"
#include "utf16.hpp"

namespace orbilo::credential {
namespace {

using testing::bytes;

// Copies the bytes out as a plain vector, which the test macros can compare and print.
bytes as_bytes(const secret_buffer& b) { return {b.bytes().begin(), b.bytes().end()}; }

class codec_rows : public ::testing::TestWithParam<std::tuple<std::string, bytes>> {};

// Each row is checked in both directions, so an error made alike by encoder and decoder still
// shows against the expected bytes.
TEST_P(codec_rows, encodes_and_decodes) {
  const auto& [utf8, utf16] = GetParam();
  auto encoded = encode_utf16le(utf8);
  ASSERT_TRUE(encoded);
  EXPECT_EQ(as_bytes(encoded.value()), utf16);
  auto decoded = decode_utf16le(utf16);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded.value().text(), utf8);
}

// U+1F600 minus 0x10000 is 0xF600: its upper ten bits, 0x3D, give the high surrogate D83D and its
// lower ten, 0x200, the low one DE00, each stored low byte first. The last row passes its length,
// since the string would otherwise end at the embedded zero.
INSTANTIATE_TEST_SUITE_P(
    rows, codec_rows,
    ::testing::Values(std::tuple{std::string(), bytes{}},
                      std::tuple{std::string("a"), bytes{0x61, 0x00}},
                      std::tuple{std::string("\xC3\xA9"), bytes{0xE9, 0x00}},              // é
                      std::tuple{std::string("\xE2\x82\xAC"), bytes{0xAC, 0x20}},          // €
                      std::tuple{std::string("\xEF\xBF\xBF"), bytes{0xFF, 0xFF}},          // U+FFFF
                      std::tuple{std::string("\xF0\x9F\x98\x80"), bytes{0x3D, 0xD8, 0x00, 0xDE}},  // U+1F600
                      std::tuple{std::string("\xF4\x8F\xBF\xBF"), bytes{0xFF, 0xDB, 0xFF, 0xDF}},  // U+10FFFF
                      std::tuple{std::string("x\0y", 3), bytes{0x78, 0x00, 0x00, 0x00, 0x79, 0x00}}));

class not_utf8 : public ::testing::TestWithParam<std::string> {};

TEST_P(not_utf8, is_refused) {
  EXPECT_FALSE(is_utf8(GetParam()));
  auto encoded = encode_utf16le(GetParam());
  ASSERT_FALSE(encoded);
  EXPECT_EQ(encoded.error(), store_error::bad_data);
}

// "a\xFF" and "b" are separate literals because a hex escape takes in every hex digit that
// follows, 'b' included.
INSTANTIATE_TEST_SUITE_P(rows, not_utf8,
                         ::testing::Values("\x80",              // stray continuation byte
                                           "ab\xC3",            // truncated at the end
                                           "\xC3(",             // continuation missing
                                           "\xC0\xAF",          // overlong "/"
                                           "\xE0\x80\xAF",      // overlong, three bytes
                                           "\xED\xA0\x80",      // encoded high surrogate
                                           "\xED\xBF\xBF",      // encoded low surrogate
                                           "\xF4\x90\x80\x80",  // past U+10FFFF
                                           "\xF8\x88\x80\x80\x80", "a\xFF" "b"));

TEST(codec, corrupt_blobs_do_not_decode) {
  for (const auto& blob : testing::utf16le_corrupt_forms()) {
    auto decoded = decode_utf16le(blob);
    ASSERT_FALSE(decoded) << blob.size() << " bytes";
    EXPECT_EQ(decoded.error(), store_error::bad_data);
  }
}

// The text at the limit has just 641 characters but 1280 units, so counting characters would let
// far longer tokens through, and counting UTF-8 bytes would refuse this one.
TEST(codec, limit_counts_utf16_units_not_bytes_or_characters) {
  const std::string astral = "\xF0\x9F\x98\x80";
  std::string at_limit;
  for (int i = 0; i < 639; ++i) at_limit += astral;
  at_limit += "ab";  // 639 * 2 + 2 = 1280 units, 2,558 bytes of UTF-8
  auto encoded = encode_utf16le(at_limit);
  ASSERT_TRUE(encoded);
  EXPECT_EQ(encoded.value().size(), 2560u);
  // One more ASCII letter makes 1281 units.
  EXPECT_EQ(encode_utf16le(at_limit + "c").error(), store_error::too_long);
  EXPECT_EQ(encode_utf16le(std::string(1281, 'a')).error(), store_error::too_long);
}

TEST(secret_buffer, truncate_zeroes_the_dropped_tail) {
  secret_buffer buffer(bytes{1, 2, 3, 4});
  buffer.truncate(1);
  // The vector keeps its capacity, so the dropped bytes are still readable here.
  EXPECT_EQ(buffer.size(), 1u);
  // Reads past size() but within the capacity, through the raw pointer.
  EXPECT_EQ(buffer.data()[1], 0);
  EXPECT_EQ(buffer.data()[3], 0);
}

// After the resize, index 5 lies beyond the three characters left and beyond their terminator at
// index 3. It still holds a letter of the token unless the wipe covers the whole capacity. The
// equal pointers show that the storage was not swapped for another.
TEST(wipe, clears_a_string_through_its_capacity) {
  std::string token = "a token longer than the small-string buffer";
  const char* storage = token.data();
  token.resize(3);
  wipe(token);
  EXPECT_TRUE(token.empty());
  EXPECT_EQ(storage, token.data());
  EXPECT_EQ(storage[5], '\0');
}

// Failures of the store, whatever their cause, reach the page as one text and
// change nothing; a missing entry is no failure for a read or a delete.
struct injected {
  // Passed to the command as it is: std::nullopt reads, the empty string deletes, other text
  // stores.
  std::optional<std::string> value;
  store_error error;
  bool ok;
};

class store_failures : public ::testing::TestWithParam<injected> {};

// The entry is stored before the failure is switched on and read after it is switched off, so the
// last check sees what the failed call left behind. With no_entry a delete reports success, yet
// "old" remains, because the fake returns before it touches its blob.
TEST_P(store_failures, reach_the_page_as_one_text) {
  const auto& row = GetParam();
  fake_store store;
  ASSERT_TRUE(run_credential_command(store, std::string("old")).ok);
  store.fail_with(row.error);
  const auto outcome = run_credential_command(store, row.value);
  EXPECT_EQ(outcome.ok, row.ok);
  EXPECT_EQ(outcome.text, row.ok ? "" : "OS credential store unavailable");
  store.fail_with(std::nullopt);
  EXPECT_EQ(run_credential_command(store, std::nullopt).text, "old");
}

// no_entry counts as success for a read and a delete but as a failure for a store. "new" is well
// under the length limit, so its too_long comes from the store and not from the command's own
// check.
INSTANTIATE_TEST_SUITE_P(
    rows, store_failures,
    ::testing::Values(injected{std::nullopt, store_error::unavailable, false},
                      injected{std::nullopt, store_error::bad_data, false},
                      injected{std::nullopt, store_error::no_entry, true},
                      injected{std::string("new"), store_error::unavailable, false},
                      injected{std::string("new"), store_error::too_long, false},
                      injected{std::string("new"), store_error::no_entry, false},
                      injected{std::string(), store_error::unavailable, false},
                      injected{std::string(), store_error::no_entry, true}));

TEST(command, refuses_bad_tokens_before_the_store_is_asked) {
  fake_store store;
  for (const std::string& token : {std::string(1281, 'x'), std::string("\xFF")}) {
    EXPECT_FALSE(run_credential_command(store, token).ok);
  }
  // The fake counts failed calls too, so zero means that the command refused both tokens by
  // itself.
  EXPECT_EQ(store.calls(), 0);
}

class fake_fixture final : public testing::store_fixture {
 public:
  credential_store& store() override { return store_; }
  // The result is dropped on purpose: no_entry is a normal answer here, and the cast is needed
  // because `result` is nodiscard.
  void reset() override { (void)store_.remove(); }
  // Goes around write() and its encoder, which would never produce a corrupt blob.
  void plant(std::span<const std::uint8_t> raw) override { store_.plant(raw); }
  std::vector<bytes> corrupt_forms() const override { return testing::utf16le_corrupt_forms(); }

 private:
  fake_store store_;
};

std::unique_ptr<testing::store_fixture> make_fake_fixture() { return std::make_unique<fake_fixture>(); }

}  // namespace
}  // namespace orbilo::credential

namespace orbilo::credential::testing {
// The factory sits in an unnamed namespace, so this line has to stay in the same source file.
ORBILO_STORE_CASES(fake, &::orbilo::credential::make_fake_fixture);
}
