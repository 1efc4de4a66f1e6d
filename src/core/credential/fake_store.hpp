#pragma once
// An in-memory credential store for tests, with failures that can be switched
// on. It keeps the token as Windows does, as a UTF-16LE blob, so that corrupt
// blobs can be planted behind the host's back.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "credential_store.hpp"

namespace orbilo::credential {

class fake_store final : public credential_store {
 public:
  result<secret_buffer> read() override;
  result<> write(std::string_view token) override;
  result<> remove() override;

  // While set, every call fails with this error and changes nothing.
  void fail_with(std::optional<store_error> error) { failure_ = error; }
  // Stores raw bytes as another program could.
  void plant(std::span<const std::uint8_t> blob) { blob_.emplace(blob); }
  // The stored blob, or nullptr when there is no entry.
  const secret_buffer* blob() const { return blob_ ? &*blob_ : nullptr; }
  // How many calls reached the store, failed ones included.
  int calls() const { return calls_; }

 private:
  std::optional<secret_buffer> blob_;
  std::optional<store_error> failure_;
  int calls_ = 0;
};

}  // namespace orbilo::credential
