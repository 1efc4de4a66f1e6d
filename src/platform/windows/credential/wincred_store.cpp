#include "wincred_store.hpp"

#include <windows.h>
#include <wincred.h>

#include <memory>
#include <string>

#include "credential_command.hpp"
#include "utf16.hpp"

#define ORBILO_WIDE_(text) L##text
#define ORBILO_WIDE(text) ORBILO_WIDE_(text)

namespace orbilo::credential {
namespace {

// The account, a dot and the service, as other tools expect to find it.
static_assert(std::wstring_view(L"refresh.com.corvane.quil").size() ==
              account_name.size() + 1 + service_name.size());

// Only ERROR_NOT_FOUND means "nothing stored"; anything else, such as
// ERROR_NO_SUCH_LOGON_SESSION, is a store we cannot use.
store_error classify(DWORD error) {
  return error == ERROR_NOT_FOUND ? store_error::no_entry : store_error::unavailable;
}

// The record CredReadW returns: its blob is zeroed before CredFree in every case.
struct release_credential {
  void operator()(CREDENTIALW* credential) const {
    if (credential->CredentialBlob) SecureZeroMemory(credential->CredentialBlob, credential->CredentialBlobSize);
    CredFree(credential);
  }
};

}  // namespace

result<secret_buffer> wincred_store::read() {
  CREDENTIALW* raw = nullptr;
  if (!CredReadW(wincred_target, CRED_TYPE_GENERIC, 0, &raw)) return classify(GetLastError());
  const std::unique_ptr<CREDENTIALW, release_credential> credential(raw);
  return decode_utf16le({credential->CredentialBlob, credential->CredentialBlobSize});
}

result<> wincred_store::write(std::string_view token) {
  auto blob = encode_utf16le(token);
  if (!blob) return blob.error();

  // CREDENTIALW takes mutable strings; CredWriteW does not change them.
  std::wstring target = wincred_target;
  std::wstring user = wincred_user;
  std::wstring alias;
  std::wstring comment = L"Orbilo " ORBILO_WIDE(ORBILO_VERSION);

  CREDENTIALW credential{};
  credential.Flags = 0;
  credential.Type = CRED_TYPE_GENERIC;
  credential.TargetName = target.data();
  credential.Comment = comment.data();
  credential.LastWritten = FILETIME{};
  credential.CredentialBlobSize = static_cast<DWORD>(blob.value().size());
  credential.CredentialBlob = blob.value().data();
  credential.Persist = CRED_PERSIST_ENTERPRISE;
  credential.AttributeCount = 0;
  credential.Attributes = nullptr;
  credential.TargetAlias = alias.data();
  credential.UserName = user.data();
  // Replaces an entry of the same TargetName and type in one call.
  if (!CredWriteW(&credential, 0)) return classify(GetLastError());
  return {};
}

result<> wincred_store::remove() {
  if (!CredDeleteW(wincred_target, CRED_TYPE_GENERIC, 0)) return classify(GetLastError());
  return {};
}

std::unique_ptr<credential_store> make_platform_store() { return std::make_unique<wincred_store>(); }

}  // namespace orbilo::credential
