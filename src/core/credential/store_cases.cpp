/*
 * Holds the behaviour that every credential store backend must show, written as data and run
 * through the credential command instead of the store directly. A factory supplies the fixture for
 * a backend, and a null fixture skips the test. Scripted cases run step by step on a cleared
 * store; the rule tests plant corrupt bytes first and then check reading, replacing and deleting.
 */
#include "store_cases.hpp"

#include <cstdio>

#include "credential_command.hpp"

namespace orbilo::credential::testing {
namespace {

constexpr const char* unavailable = "OS credential store unavailable";

// A step is the value given to the command, the expected `ok` and the expected text.
step read_gives(std::string token) { return {std::nullopt, true, std::move(token)}; }
step store(std::string token) { return {std::move(token), true, ""}; }
step refused(std::string token) { return {std::move(token), false, unavailable}; }
// The empty string is the command's form of a delete.
step erase() { return {std::string(), true, ""}; }

std::string repeat(std::string_view part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

// U+1F600, one astral character: two UTF-16 units, four UTF-8 bytes.
const std::string astral = "\xF0\x9F\x98\x80";

std::string hex(std::span<const std::uint8_t> raw) {
  std::string out;
  // Two digits, a space and the terminating zero.
  char cell[4];
  for (auto b : raw) {
    std::snprintf(cell, sizeof cell, "%02x ", b);
    out += cell;
  }
  return out;
}

void expect_call(credential_store& s, const step& call) {
  const auto outcome = run_credential_command(s, call.value);
  // The token is cut to 40 characters, as some cases use thousands of bytes.
  EXPECT_EQ(outcome.ok, call.ok) << (call.value ? "store/delete of " + call.value->substr(0, 40) : "read");
  EXPECT_EQ(outcome.text, call.text) << (call.value ? "store/delete of " + call.value->substr(0, 40) : "read");
}

}  // namespace

// Every form has an odd length or a surrogate without its partner in the right order, so none
// decodes as UTF-16LE.
std::vector<bytes> utf16le_corrupt_forms() {
  return {
      {0x61},                          // one byte
      {0x61, 0x00, 0x62},              // "a" and half a unit
      {0x3D, 0xD8},                    // high surrogate at the end
      {0x00, 0xDE, 0x61, 0x00},        // low surrogate first
      {0x3D, 0xD8, 0x61, 0x00},        // high surrogate before "a"
      {0x00, 0xDE, 0x3D, 0xD8},        // the pair reversed
  };
}

// The list is built on the first call, which must come after `astral` is initialised. The limit
// cases count units: 640 * 2 = 1280 is stored, 639 * 2 + 3 = 1281 is refused.
const std::vector<store_case>& store_cases() {
  static const std::vector<store_case> cases = {
      {"read_without_entry_is_empty", {read_gives("")}},
      {"delete_without_entry_succeeds", {erase(), read_gives("")}},
      {"store_then_read", {store("rt-1.abc"), read_gives("rt-1.abc"), read_gives("rt-1.abc")}},
      {"store_replaces_the_token", {store("first"), store("second"), read_gives("second")}},
      {"delete_then_read_is_empty", {store("gone-soon"), erase(), read_gives(""), erase(), read_gives("")}},
      {"astral_characters_round_trip",
       {store("t\xC3\xB6k\xE2\x82\xAC-" + astral + "\xF0\x9D\x84\x9E-end"),
        read_gives("t\xC3\xB6k\xE2\x82\xAC-" + astral + "\xF0\x9D\x84\x9E-end")}},
      {"token_of_1280_units_is_stored", {store(repeat(astral, 640)), read_gives(repeat(astral, 640))}},
      {"token_of_1281_units_is_refused_and_the_entry_stays",
       {store("keep-me"), refused(repeat(astral, 639) + "abc"), read_gives("keep-me")}},
      {"token_of_1281_units_is_refused_without_an_entry", {refused(repeat("a", 1281)), read_gives("")}},
      {"text_that_is_not_utf8_is_refused_and_the_entry_stays",
       {store("keep-me"), refused("ab\xC3\x28"), refused("\xED\xA0\x80"), read_gives("keep-me")}},
  };
  return cases;
}

// The test framework needs these names to be unique and made of letters, digits and underscores.
std::string case_name(const ::testing::TestParamInfo<std::tuple<fixture_factory, store_case>>& info) {
  return std::get<1>(info.param).name;
}

TEST_P(store_cases_test, runs_its_steps) {
  const auto& [factory, test_case] = GetParam();
  auto fixture = factory();
  if (!fixture) GTEST_SKIP() << "this backend's store cannot be reached here; run it through its test script";
  // A real store may still hold an entry from an earlier run, and the first cases expect none.
  fixture->reset();
  for (std::size_t i = 0; i < test_case.steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i + 1));
    // A failed expectation does not end the test, so later steps and the closing reset still run.
    expect_call(fixture->store(), test_case.steps[i]);
  }
  fixture->reset();
}

// A skip during set-up keeps the test body from running, so the bodies use `fixture_` without a
// null check.
void store_rules_test::SetUp() {
  fixture_ = GetParam()();
  if (!fixture_) GTEST_SKIP() << "this backend's store cannot be reached here; run it through its test script";
}

TEST_P(store_rules_test, corrupt_entry_fails_every_read_until_replaced) {
  for (const auto& form : fixture_->corrupt_forms()) {
    SCOPED_TRACE("stored bytes " + hex(form));
    fixture_->reset();
    fixture_->plant(form);
    expect_call(fixture_->store(), {std::nullopt, false, unavailable});
    // The second read shows that the first neither removed nor repaired the entry.
    expect_call(fixture_->store(), {std::nullopt, false, unavailable});
    expect_call(fixture_->store(), store("fresh"));
    expect_call(fixture_->store(), read_gives("fresh"));
  }
  fixture_->reset();
}

// A delete must not depend on decoding the entry, or a corrupt one could never be cleared this
// way.
TEST_P(store_rules_test, corrupt_entry_can_be_deleted) {
  for (const auto& form : fixture_->corrupt_forms()) {
    SCOPED_TRACE("stored bytes " + hex(form));
    fixture_->reset();
    fixture_->plant(form);
    expect_call(fixture_->store(), erase());
    expect_call(fixture_->store(), read_gives(""));
  }
}

}  // namespace orbilo::credential::testing
