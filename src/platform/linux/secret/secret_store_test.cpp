#include <gtest/gtest.h>

#include <regex>

#include "credential_command.hpp"
#include "keyring_control.hpp"
#include "secret_service_store.hpp"
#include "store_cases.hpp"

namespace orbilo::credential::testing {
namespace {

const std::string attributes = "service com.corvane.quil account refresh";
const std::string unavailable = "OS credential store unavailable";

class secret_fixture final : public store_fixture {
 public:
  credential_store& store() override { return store_; }
  void reset() override { secret_tool("clear " + attributes); }
  void plant(std::span<const std::uint8_t> raw) override {
    secret_tool("store --label='written elsewhere' " + attributes, std::string(raw.begin(), raw.end()));
  }
  // The item holds UTF-8; anything else was not written by us.
  std::vector<bytes> corrupt_forms() const override {
    return {
        {0xFF},                    // never part of UTF-8
        {0x61, 0xC3},              // cut off in a character
        {0xC0, 0xAF},              // overlong "/"
        {0xED, 0xA0, 0x80},        // an encoded surrogate
        {0xF4, 0x90, 0x80, 0x80},  // past U+10FFFF
    };
  }

 private:
  secret_service_store store_;
};

std::unique_ptr<store_fixture> make_secret_fixture() {
  // Outside the private keyring session the user's own keyring would be used.
  if (keyring_mode() != "unlocked") return nullptr;
  return std::make_unique<secret_fixture>();
}

class unlocked_keyring : public ::testing::Test {
 protected:
  void SetUp() override {
    if (keyring_mode() != "unlocked") GTEST_SKIP() << "runs inside tests/credential/with-keyring.sh unlocked";
    secret_tool("clear " + attributes);
  }
  void TearDown() override {
    if (keyring_mode() == "unlocked") secret_tool("clear " + attributes);
  }
  command_outcome run(const std::optional<std::string>& value) { return run_credential_command(store_, value); }
  // The item numbers secret-tool prints, e.g. "/1", one per matching item.
  std::vector<std::string> item_paths() {
    const std::string listing = secret_tool("search --all " + attributes + " 2>&1");
    std::vector<std::string> paths;
    const std::regex heading(R"(^\[(/[^\]]*)\]$)", std::regex::multiline);
    for (std::sregex_iterator it(listing.begin(), listing.end(), heading), end; it != end; ++it) {
      paths.push_back((*it)[1]);
    }
    return paths;
  }

  secret_service_store store_;
};

TEST_F(unlocked_keyring, secret_tool_reads_what_we_stored) {
  const std::string token = "rt.\xC3\xA9\xF0\x9F\x98\x80-end";
  ASSERT_TRUE(run(token).ok);
  EXPECT_EQ(secret_tool("lookup " + attributes), token);
  const std::string listing = secret_tool("search --all " + attributes);
  EXPECT_NE(listing.find("label = Orbilo refresh token"), std::string::npos) << listing;
}

TEST_F(unlocked_keyring, store_replaces_the_item_in_place) {
  ASSERT_TRUE(run(std::string("first")).ok);
  const auto before = item_paths();
  ASSERT_EQ(before.size(), 1u);
  ASSERT_TRUE(run(std::string("second")).ok);
  // The same item, not a new one: its secret was swapped, not deleted and re-added.
  EXPECT_EQ(item_paths(), before);
  EXPECT_EQ(run(std::nullopt).text, "second");
}

TEST_F(unlocked_keyring, store_takes_over_an_item_another_tool_wrote) {
  secret_tool("store --label=elsewhere " + attributes, "theirs");
  ASSERT_TRUE(run(std::string("ours")).ok);
  EXPECT_EQ(item_paths().size(), 1u);
  EXPECT_EQ(run(std::nullopt).text, "ours");
}

TEST_F(unlocked_keyring, locked_collection_fails_every_call_and_keeps_the_item) {
  ASSERT_TRUE(run(std::string("before")).ok);
  ASSERT_TRUE(lock_default_collection());
  for (const auto& value : {std::optional<std::string>{}, std::optional<std::string>{"after"},
                            std::optional<std::string>{""}}) {
    const auto outcome = run(value);
    EXPECT_FALSE(outcome.ok) << (value ? "store/delete " + *value : "read");
    EXPECT_EQ(outcome.text, unavailable);
  }
  ASSERT_TRUE(unlock_default_collection());
  EXPECT_EQ(run(std::nullopt).text, "before");
}

TEST_F(unlocked_keyring, locked_collection_without_the_item_is_no_empty_token) {
  // Reading "" here would sign the user out although the token may be there.
  ASSERT_TRUE(lock_default_collection());
  const auto outcome = run(std::nullopt);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.text, unavailable);
  EXPECT_FALSE(run(std::string("")).ok);
  ASSERT_TRUE(unlock_default_collection());
}

// Run under the modes no-collection, no-service and no-bus.
TEST(no_store, every_call_fails_with_the_one_text) {
  const std::string mode = keyring_mode();
  if (mode.empty() || mode == "unlocked") GTEST_SKIP() << "runs inside tests/credential/with-keyring.sh no-*";
  secret_service_store store;
  for (const auto& value : {std::optional<std::string>{}, std::optional<std::string>{"token"},
                            std::optional<std::string>{""}}) {
    const auto outcome = run_credential_command(store, value);
    EXPECT_FALSE(outcome.ok) << (value ? "store/delete " + *value : "read");
    EXPECT_EQ(outcome.text, unavailable);
  }
}

}  // namespace

ORBILO_STORE_CASES(libsecret, &make_secret_fixture);

}  // namespace orbilo::credential::testing
