/*
 * Drives the command table with a recorder in place of the credential store, so a test sees both
 * the reply and what got past argument decoding. The path under test is the command name, then the
 * JSON arguments, then the runner, then the reply. Bad arguments and unknown names have to stop
 * before the runner, which shows as an empty `calls`.
 */
#include "core/bridge/commands.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace orbilo::bridge {
namespace {

// Records what reached the store and answers as a store holding `stored` would.
struct recording_runner {
  std::vector<std::optional<std::string>> calls;
  credential::command_outcome answer{true, ""};

  // The lambda holds `this`, so the recorder must outlive the table and must not move. It reads
  // `answer` at call time, which lets a test change the answer after the table is built.
  credential_runner runner() {
    return [this](const std::optional<std::string>& value) {
      calls.push_back(value);
      return answer;
    };
  }
};

// A missing `value` and an explicit null both arrive as std::nullopt, a read, while "" arrives as
// an engaged empty string, a delete. Mixing the two up would turn a read into a loss of the token.
TEST(CommandTable, DecodesTheValueBeforeTheStoreIsTouched) {
  const struct {
    std::string args;
    std::optional<std::string> value;
  } rows[] = {
      {R"({})", std::nullopt},
      {R"({"value":null})", std::nullopt},
      {R"({"value":""})", ""},
      {R"({"value":"token"})", "token"},
      {R"({"value":"😀 é"})", "😀 é"},
      {R"({"value":"t","other":1})", "t"},
  };
  for (const auto& row : rows) {
    recording_runner store;
    const command_table table(store.runner());
    const auto reply = table.dispatch("quil_credential", row.args);
    ASSERT_TRUE(reply) << row.args;
    EXPECT_TRUE(reply->ok) << row.args;
    ASSERT_EQ(store.calls.size(), 1u) << row.args;
    EXPECT_EQ(store.calls[0], row.value) << row.args;
  }
}

// A known command with bad arguments still gives an engaged reply, with `ok` false; std::nullopt
// is kept for unknown names.
TEST(CommandTable, RefusesOtherTypesWithAnArgumentErrorAndLeavesTheStoreAlone) {
  const std::pair<std::string, std::string> rows[] = {
      {R"({"value":5})", "invalid type: integer `5`, expected a string or null"},
      {R"({"value":-1.5})", "invalid type: floating point `-1.5`, expected a string or null"},
      {R"({"value":true})", "invalid type: boolean `true`, expected a string or null"},
      {R"({"value":["a"]})", "invalid type: a sequence, expected a string or null"},
      {R"({"value":{"a":1}})", "invalid type: a map, expected a string or null"},
      {R"(null)", "the arguments are not an object"},
      {R"("token")", "the arguments are not an object"},
      {R"({)", "the arguments are not an object"},
  };
  for (const auto& [args, reason] : rows) {
    recording_runner store;
    const command_table table(store.runner());
    const auto reply = table.dispatch("quil_credential", args);
    ASSERT_TRUE(reply) << args;
    EXPECT_FALSE(reply->ok) << args;
    EXPECT_EQ(reply->json, "\"invalid args `value` for command `quil_credential`: " + reason + "\"") << args;
    EXPECT_TRUE(store.calls.empty()) << args;
  }
}

TEST(CommandTable, PassesTheOutcomeAsJsonText) {
  recording_runner store;
  const command_table table(store.runner());
  // The quote and the line feed must come back escaped, since the reply is JSON text and not the
  // raw token.
  store.answer = {true, "tok\"en\n"};
  EXPECT_EQ(table.dispatch("quil_credential", "{}")->json, R"("tok\"en\n")");
  store.answer = {false, "OS credential store unavailable"};
  const auto failed = table.dispatch("quil_credential", R"({"value":"x"})");
  EXPECT_FALSE(failed->ok);
  EXPECT_EQ(failed->json, R"("OS credential store unavailable")");
}

// Names match whole and by case: a trailing space, a capital or the bare prefix "quil" finds
// nothing.
TEST(CommandTable, KnowsOnlyTheCredentialCommand) {
  for (const std::string_view name : {"quil_credential ", "Quil_credential", "plugin:fs|read", "", "quil"}) {
    recording_runner store;
    const command_table table(store.runner());
    EXPECT_FALSE(table.dispatch(name, R"({"value":"x"})")) << name;
    EXPECT_TRUE(store.calls.empty());
  }
  EXPECT_EQ(unknown_command_message("x"), "command x not found");
}

}  // namespace
}  // namespace orbilo::bridge
