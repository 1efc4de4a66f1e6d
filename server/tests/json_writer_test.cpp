#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "domain/json_writer.hpp"

using orbilo::domain::json_writer;

TEST(JsonWriter, EscapesEveryTextSoAParserReadsItBack) {
  std::string tricky = "quote \" backslash \\ newline \n tab \t bell \x07 nul-free é 😀 </script>";
  json_writer w;
  w.begin_object().key("text").value(tricky).key("n").value(std::int64_t{-5}).key("list").begin_array();
  w.value(true).null().raw(R"({"a":1})").end_array().key(tricky).value("k").end_object();
  auto parsed = nlohmann::json::parse(w.text());
  EXPECT_EQ(parsed["text"], tricky);
  EXPECT_EQ(parsed["n"], -5);
  EXPECT_EQ(parsed["list"], nlohmann::json::parse(R"([true,null,{"a":1}])"));
  EXPECT_EQ(parsed[tricky], "k");
}

TEST(JsonWriter, EmptyContainersAndCommas) {
  json_writer w;
  w.begin_array().begin_object().end_object().begin_array().end_array().value(1).end_array();
  EXPECT_EQ(w.text(), "[{},[],1]");
}

// Strings are scanned eight bytes at a time: a character to escape must be found
// wherever it falls in or between those words.
TEST(JsonWriter, FindsWhatToEscapeAtEveryPosition) {
  for (char special : {'"', '\\', '\n', '\x01', '\x1f'})
    for (std::size_t at = 0; at < 20; ++at) {
      std::string text = "abcdefgh\x7fijklmnopq~ ";
      text.insert(at, 1, special);
      text += "\xc3\xa9";  // UTF-8 passes as it is
      json_writer w;
      w.begin_array().value(text).end_array();
      auto parsed = nlohmann::json::parse(w.text());
      EXPECT_EQ(parsed[0], text) << "character " << int(special) << " at " << at;
    }
}
