#pragma once
// The credential store on Windows: one generic credential in Credential
// Manager, TargetName "refresh.com.corvane.quil", holding the token as
// UTF-16LE without a terminator.

#include "credential_store.hpp"

namespace orbilo::credential {

class wincred_store final : public credential_store {
 public:
  result<secret_buffer> read() override;
  result<> write(std::string_view token) override;
  result<> remove() override;
};

// The fixed fields of the entry, also for tests that look at it directly.
inline constexpr const wchar_t* wincred_target = L"refresh.com.corvane.quil";
inline constexpr const wchar_t* wincred_user = L"refresh";

}  // namespace orbilo::credential
