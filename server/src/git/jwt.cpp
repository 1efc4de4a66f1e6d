#include "git/jwt.hpp"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "auth/crypto.hpp"

namespace orbilo::git {

signing_key signing_key::from_pem(const std::string& pem) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
  EVP_PKEY* raw = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr;
  if (!raw || EVP_PKEY_base_id(raw) != EVP_PKEY_RSA) {
    if (raw) EVP_PKEY_free(raw);
    throw std::runtime_error("the GitHub App private key is not an RSA key in PEM form");
  }
  signing_key out;
  out.key_ = std::shared_ptr<void>(raw, [](void* k) { EVP_PKEY_free(static_cast<EVP_PKEY*>(k)); });
  return out;
}

signing_key signing_key::load(const std::string& pem_path) {
  std::ifstream in(pem_path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the GitHub App private key " + pem_path);
  std::stringstream text;
  text << in.rdbuf();
  return from_pem(text.str());
}

std::string signing_key::sign_rs256(const std::string& message) const {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  auto* key = static_cast<EVP_PKEY*>(key_.get());
  std::size_t size = 0;
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key) != 1 ||
      EVP_DigestSign(ctx.get(), nullptr, &size, reinterpret_cast<const unsigned char*>(message.data()),
                     message.size()) != 1)
    throw std::runtime_error("signing failed");
  std::string signature(size, '\0');
  if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                     reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1)
    throw std::runtime_error("signing failed");
  signature.resize(size);
  return signature;
}

std::string app_jwt(const signing_key& key, const std::string& app_id, std::int64_t now) {
  // Backdated a minute for clock drift; GitHub accepts at most ten minutes.
  auto header = auth::base64url(R"({"alg":"RS256","typ":"JWT"})");
  auto claims = auth::base64url("{\"iat\":" + std::to_string(now - 60) + ",\"exp\":" + std::to_string(now + 540) +
                                ",\"iss\":\"" + app_id + "\"}");
  auto signing_input = header + "." + claims;
  return signing_input + "." + auth::base64url(key.sign_rs256(signing_input));
}

}  // namespace orbilo::git
