#include <gtest/gtest.h>

#include "domain/text.hpp"

using namespace orbilo::domain;

TEST(Text, EmailRuleMatchesTheClient) {
  for (auto* ok : {"a@b.co", "first.last@mail.example.com", "x+tag@d.io"}) EXPECT_TRUE(valid_email(ok)) << ok;
  for (auto* bad : {"", "a@b", "a b@c.de", "@b.co", "a@@b.co", "a@.co", "a@b.", "a@b co.de"})
    EXPECT_FALSE(valid_email(bad)) << bad;
  // A local part of n letters at a fixed domain of 8 characters.
  auto address = [](std::size_t n) { return std::string(n, 'a').append("@b.co.uk"); };
  EXPECT_TRUE(valid_email(address(182)));   // 190 characters
  EXPECT_FALSE(valid_email(address(183)));  // 191
  std::string accented;
  for (int i = 0; i < 185; ++i) accented += "é";
  EXPECT_TRUE(valid_email(accented + "@x.io"));  // 190 characters in 375 bytes
}

TEST(Text, DaysMustBeRealDates) {
  for (auto* ok : {"2026-01-31", "2024-02-29", "2000-02-29"}) EXPECT_TRUE(valid_day(ok)) << ok;
  for (auto* bad : {"2026-02-29", "1900-02-29", "2026-13-01", "2026-04-31", "2026-1-01", "26-01-01", "2026-01-01T00"})
    EXPECT_FALSE(valid_day(bad)) << bad;
}

TEST(Text, ProjectCodes) {
  for (auto* ok : {"WEB", "A1", "ABCDEFGH", "DPRI"}) EXPECT_TRUE(valid_project_code(ok)) << ok;
  for (auto* bad : {"W", "web", "1AB", "ABCDEFGHI", "AB-C", ""}) EXPECT_FALSE(valid_project_code(bad)) << bad;
}

TEST(Text, CountsCharactersNotBytes) {
  EXPECT_EQ(char_count("Žluťoučký"), 9u);
  EXPECT_EQ(trim("  \t a b \n"), "a b");
  EXPECT_TRUE(valid_utf8("Grüße"));
  EXPECT_FALSE(valid_utf8("\xc3"));
  EXPECT_FALSE(valid_utf8("\xff"));
}

TEST(Text, TruncatesWholeCharacters) {
  EXPECT_EQ(truncate_chars("abcé", 3), "abc");
  EXPECT_EQ(truncate_chars("éaé", 2), "éa");
  EXPECT_EQ(truncate_chars("ééé", 2), "éé");
  EXPECT_EQ(truncate_chars("ab", 5), "ab");
}

TEST(Text, DropsTheMarksThatReorderText) {
  const std::pair<std::string, std::string> rows[] = {
      {"invoice\u202Efdp.exe", "invoicefdp.exe"},
      {"\u2066a\u2069\u200Eb\u200F\u061Cc\u202A\u202B\u202C\u202D", "abc"},
      {"Über résumé – final.pdf", "Über résumé – final.pdf"},
      {"\u2026\u2030\u2065", "\u2026\u2030\u2065"},
      {"", ""},
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(without_bidi_controls(in), out) << in;
}

TEST(Text, SizesReadLikeTheClient) {
  EXPECT_EQ(readable_size(2097152), "2 MB");
  EXPECT_EQ(readable_size(1572864), "1.5 MB");
  EXPECT_EQ(readable_size(10485760), "10 MB");
}
