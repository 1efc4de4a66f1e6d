#include "core/bridge/reply.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace orbilo::bridge {
namespace {

TEST(JsonText, EscapesWhatJsonRequires) {
  const struct {
    std::string text;
    std::string json;
  } rows[] = {
      {"", R"("")"},
      {"plain", R"("plain")"},
      {R"(say "hi")", R"("say \"hi\"")"},
      {R"(a\b)", R"("a\\b")"},
      {"line\nnext", R"("line\nnext")"},
      {"tab\there", R"("tab\there")"},
      {"\r\b\f", R"("\r\b\f")"},
      {std::string("nul\0byte", 8), R"("nul\u0000byte")"},
      {"\x01\x1f", R"("\u0001\u001f")"},
      {"\x1b[31m", R"("\u001b[31m")"},
      // Not control characters to JSON: they pass as they are.
      {"\x7f", "\"\x7f\""},
      {"/ é 😀", R"("/ é 😀")"},
      // Bytes that are not UTF-8 become U+FFFD rather than breaking the answer.
      {"bad \xff byte", "\"bad \xef\xbf\xbd byte\""},
      {"cut \xe2\x82", "\"cut \xef\xbf\xbd\""},
  };
  for (const auto& row : rows) EXPECT_EQ(json_text(row.text), row.json) << row.json;
}

TEST(JsonText, ReadsBackAsTheTextForEveryControlCharacter) {
  for (int c = 0; c < 0x20; ++c) {
    const std::string text = std::string("command ") + static_cast<char>(c) + " not found";
    const auto parsed = nlohmann::json::parse(json_text(text), nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << "character " << c;
    EXPECT_EQ(parsed.get<std::string>(), text) << "character " << c;
  }
}

TEST(ReplyEnvelope, CarriesTheOutcomeAndTheCallIdWhenGiven) {
  EXPECT_EQ(reply_envelope(true, R"("")"), R"({"ok":true,"value":""})");
  EXPECT_EQ(reply_envelope(false, json_text("command a\nb not found")), R"({"ok":false,"value":"command a\nb not found"})");
  EXPECT_EQ(reply_envelope(true, R"("t")", "7"), R"({"id":7,"ok":true,"value":"t"})");
}

}  // namespace
}  // namespace orbilo::bridge
