#pragma once
#include <string>

namespace orbilo::auth {

std::string hash_password(const std::string& password);  // argon2id, libsodium's encoded form
bool verify_password(const std::string& encoded, const std::string& password);

}  // namespace orbilo::auth
