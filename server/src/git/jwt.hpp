#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace orbilo::git {

// An RSA private key from a PEM file, for signing GitHub App tokens.
class signing_key {
 public:
  static signing_key load(const std::string& pem_path);  // throws when unreadable
  static signing_key from_pem(const std::string& pem);
  std::string sign_rs256(const std::string& message) const;

 private:
  std::shared_ptr<void> key_;
};

// The short-lived token that authenticates a GitHub App as itself.
std::string app_jwt(const signing_key& key, const std::string& app_id, std::int64_t now);

}  // namespace orbilo::git
