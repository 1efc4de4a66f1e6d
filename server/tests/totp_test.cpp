/*
 * Checks one-time codes, their base32 secrets and the sealing of text under a key. A time divided
 * by the period gives a step, and the code is computed from the secret and that step. Matching
 * returns the step it found and takes the last used step, so storing the one and passing it back
 * later is what blocks a repeated code.
 */
#include <gtest/gtest.h>

#include "auth/crypto.hpp"
#include "auth/totp.hpp"

using namespace orbilo::auth;

namespace {
// These are the raw secret bytes, not their base32 form.
const std::string rfc_secret = "12345678901234567890";
}

// RFC 6238 appendix B, SHA-1 rows, last six digits.
TEST(Totp, MatchesTheRfcVectors) {
  struct row {
    std::int64_t time;
    const char* code;
  };
  for (auto [time, code] : {row{59, "287082"}, row{1111111109, "081804"}, row{1111111111, "050471"},
                            row{1234567890, "005924"}, row{2000000000, "279037"}})
    EXPECT_EQ(totp_code(rfc_secret, time / totp_period), code) << time;
}

TEST(Totp, AcceptsOneStepOfDriftEitherSide) {
  std::int64_t now = 1'800'000'000;
  auto step = now / totp_period;
  for (auto offset : {-1, 0, 1}) EXPECT_EQ(totp_match(rfc_secret, totp_code(rfc_secret, step + offset), now, 0), step + offset);
  for (auto offset : {-2, 2}) EXPECT_FALSE(totp_match(rfc_secret, totp_code(rfc_secret, step + offset), now, 0));
}

TEST(Totp, RefusesACodeUsedBefore) {
  std::int64_t now = 1'800'000'000;
  auto step = now / totp_period;
  auto code = totp_code(rfc_secret, step);
  EXPECT_FALSE(totp_match(rfc_secret, code, now, step));
  // A code from before the last used step is refused as well, even though its step is within the
  // allowed drift.
  EXPECT_FALSE(totp_match(rfc_secret, code, now, step + 1));
}

TEST(Totp, RefusesMalformedCodes) {
  for (auto* code : {"", "12345", "1234567", "12a456", "------"}) EXPECT_FALSE(totp_match(rfc_secret, code, 59, 0)) << code;
}

TEST(Base32, RoundTripsAndIgnoresCaseAndSpacing) {
  crypto_init();
  auto raw = random_bytes(20);
  auto text = base32(raw);
  // 20 bytes are 160 bits; at five bits a character that makes 32, with no padding needed.
  EXPECT_EQ(text.size(), 32u);
  EXPECT_EQ(from_base32(text), raw);
  std::string spaced;
  // Puts a space before every fourth character, the first included, and lowers the case.
  for (std::size_t i = 0; i < text.size(); ++i) spaced += (i % 4 == 0 ? " " : "") + std::string(1, static_cast<char>(std::tolower(text[i])));
  EXPECT_EQ(from_base32(spaced), raw);
  EXPECT_FALSE(from_base32("ABC1"));  // 1 is not in the alphabet
}

TEST(Sealing, OpensOnlyWithTheSameKeyAndUntouchedText) {
  crypto_init();
  key a{}, b{};
  a[0] = 1;
  b[0] = 2;
  auto sealed = seal(a, "secret");
  EXPECT_EQ(open_sealed(a, sealed), "secret");
  EXPECT_FALSE(open_sealed(b, sealed));
  auto tampered = sealed;
  // Picks a letter different from the one already there, so the text is sure to change.
  tampered[tampered.size() / 2] = tampered[tampered.size() / 2] == 'A' ? 'B' : 'A';
  EXPECT_FALSE(open_sealed(a, tampered));
}
