/*
 * Checks how page messages are parsed and refused, and how the run key gets into the script. The
 * refusal tests compare the exact reason, which pins the order of the checks: first the shape of
 * the message, then the key, then the command.
 */
#include "core/bridge/page_call.hpp"

#include <gtest/gtest.h>

namespace orbilo::bridge {
namespace {

constexpr std::string_view key = "3f9c1a7e";

// The arguments and the id come back as JSON text, so the number 7 becomes "7". Left out, they
// become "{}" and "null", which keeps both fields parseable for whoever reads them next.
TEST(ParsePageCall, ReadsTheCommandAndItsArguments) {
  const auto parsed = parse_page_call(R"({"key":"3f9c1a7e","command":"quil_credential","args":{"value":"t"}})", key);
  ASSERT_TRUE(std::holds_alternative<page_call>(parsed));
  EXPECT_EQ(std::get<page_call>(parsed).command, "quil_credential");
  EXPECT_EQ(std::get<page_call>(parsed).args_json, R"({"value":"t"})");

  const auto no_args = parse_page_call(R"({"key":"3f9c1a7e","command":"quil_credential"})", key);
  EXPECT_EQ(std::get<page_call>(no_args).args_json, "{}");
  EXPECT_EQ(std::get<page_call>(no_args).id_json, "null");

  const auto with_id = parse_page_call(R"({"key":"3f9c1a7e","id":7,"command":"quil_credential"})", key);
  EXPECT_EQ(std::get<page_call>(with_id).id_json, "7");
}

TEST(WithRunKey, PutsTheKeyInEveryPlaceholder) {
  EXPECT_EQ(with_run_key(R"(const a = "__ORBILO_RUN_KEY__", b = "__ORBILO_RUN_KEY__";)", "k1"),
            R"(const a = "k1", b = "k1";)");
  EXPECT_EQ(with_run_key("no placeholder", "k1"), "no placeholder");
}

// The key rows cover a missing key, an empty one, one character too few, one too many, another
// letter case and a number. An array or a bare string is malformed even though it carries no key,
// because the object check comes first.
TEST(ParsePageCall, RefusesMessagesWithoutThisRunsKey) {
  const std::pair<std::string_view, refusal> rows[] = {
      {R"({"command":"quil_credential","args":{}})", refusal::wrong_key},
      {R"({"key":"","command":"quil_credential"})", refusal::wrong_key},
      {R"({"key":"3f9c1a7","command":"quil_credential"})", refusal::wrong_key},
      {R"({"key":"3f9c1a7e0","command":"quil_credential"})", refusal::wrong_key},
      {R"({"key":"3F9C1A7E","command":"quil_credential"})", refusal::wrong_key},
      {R"({"key":12,"command":"quil_credential"})", refusal::wrong_key},
      {R"({"key":"3f9c1a7e","command":5})", refusal::malformed},
      {R"({"key":"3f9c1a7e"})", refusal::malformed},
      {R"(["3f9c1a7e","quil_credential"])", refusal::malformed},
      {R"("quil_credential")", refusal::malformed},
      {R"({"key":"3f9c1a7e",)", refusal::malformed},
  };
  for (const auto& [message, why] : rows) {
    const auto parsed = parse_page_call(message, key);
    ASSERT_TRUE(std::holds_alternative<refusal>(parsed)) << message;
    EXPECT_EQ(std::get<refusal>(parsed), why) << message;
  }
}

// An empty key in the message equals an empty host key, so a plain comparison would let this call
// in.
TEST(ParsePageCall, RefusesEverythingWhenTheHostHasNoKey) {
  EXPECT_TRUE(std::holds_alternative<refusal>(parse_page_call(R"({"key":"","command":"quil_credential"})", "")));
}

}  // namespace
}  // namespace orbilo::bridge
