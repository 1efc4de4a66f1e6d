#include <gtest/gtest.h>

#include <windows.h>
#include <wincred.h>

#include <cstdlib>
#include <string>

#include "credential_command.hpp"
#include "store_cases.hpp"
#include "utf16.hpp"
#include "wincred_store.hpp"

namespace orbilo::credential::testing {
namespace {

// These tests change the real entry of whoever runs them, so they run under
// wine (whose prefix the test script makes private) unless asked for plainly.
bool may_touch_credential_manager() {
  const auto ntdll = GetModuleHandleW(L"ntdll.dll");
  const bool under_wine = ntdll && GetProcAddress(ntdll, "wine_get_version");
  const char* asked = std::getenv("ORBILO_TEST_REAL_CREDENTIAL_MANAGER");
  return under_wine || (asked && std::string(asked) == "1");
}

void write_raw(std::span<const std::uint8_t> blob) {
  std::wstring target = wincred_target;
  std::wstring user = wincred_user;
  CREDENTIALW credential{};
  credential.Type = CRED_TYPE_GENERIC;
  credential.TargetName = target.data();
  credential.UserName = user.data();
  credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
  credential.CredentialBlobSize = static_cast<DWORD>(blob.size());
  credential.CredentialBlob = const_cast<std::uint8_t*>(blob.data());
  ASSERT_TRUE(CredWriteW(&credential, 0)) << GetLastError();
}

class wincred_fixture final : public store_fixture {
 public:
  credential_store& store() override { return store_; }
  void reset() override { CredDeleteW(wincred_target, CRED_TYPE_GENERIC, 0); }
  void plant(std::span<const std::uint8_t> raw) override { write_raw(raw); }
  std::vector<bytes> corrupt_forms() const override { return utf16le_corrupt_forms(); }

 private:
  wincred_store store_;
};

std::unique_ptr<store_fixture> make_wincred_fixture() {
  if (!may_touch_credential_manager()) return nullptr;
  return std::make_unique<wincred_fixture>();
}

class credential_entry : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!may_touch_credential_manager()) GTEST_SKIP() << "changes the user's real Credential Manager entry";
    CredDeleteW(wincred_target, CRED_TYPE_GENERIC, 0);
  }
  void TearDown() override { CredDeleteW(wincred_target, CRED_TYPE_GENERIC, 0); }
  wincred_store store_;
};

TEST_F(credential_entry, has_every_field_of_the_table) {
  const std::string token = "rt.\xC3\xA9\xF0\x9F\x98\x80";  // "rt.é😀": 6 UTF-16 units
  ASSERT_TRUE(run_credential_command(store_, token).ok);

  CREDENTIALW* entry = nullptr;
  ASSERT_TRUE(CredReadW(L"refresh.com.corvane.quil", CRED_TYPE_GENERIC, 0, &entry)) << GetLastError();
  EXPECT_EQ(entry->Type, static_cast<DWORD>(CRED_TYPE_GENERIC));
  EXPECT_EQ(std::wstring(entry->TargetName), L"refresh.com.corvane.quil");
  EXPECT_EQ(std::wstring(entry->UserName), L"refresh");
  EXPECT_EQ(entry->Persist, static_cast<DWORD>(CRED_PERSIST_ENTERPRISE));
  EXPECT_EQ(entry->Flags, 0u);
  EXPECT_EQ(entry->AttributeCount, 0u);
  EXPECT_TRUE(entry->TargetAlias == nullptr || std::wstring(entry->TargetAlias).empty());
  ASSERT_NE(entry->Comment, nullptr);
  const std::wstring comment = entry->Comment;
  EXPECT_EQ(comment.rfind(L"Orbilo ", 0), 0u);
  EXPECT_LE(comment.size(), 256u);
  const bytes expected = {'r', 0, 't', 0, '.', 0, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE};
  EXPECT_EQ(bytes(entry->CredentialBlob, entry->CredentialBlob + entry->CredentialBlobSize), expected);
  CredFree(entry);
}

TEST_F(credential_entry, a_store_replaces_the_single_entry) {
  ASSERT_TRUE(run_credential_command(store_, std::string("first")).ok);
  ASSERT_TRUE(run_credential_command(store_, std::string("second")).ok);
  DWORD count = 0;
  CREDENTIALW** entries = nullptr;
  ASSERT_TRUE(CredEnumerateW(L"refresh.com.corvane.quil", 0, &count, &entries)) << GetLastError();
  EXPECT_EQ(count, 1u);
  CredFree(entries);
  EXPECT_EQ(run_credential_command(store_, std::nullopt).text, "second");
}

}  // namespace

ORBILO_STORE_CASES(wincred, &make_wincred_fixture);

}  // namespace orbilo::credential::testing
