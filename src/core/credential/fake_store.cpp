/*
 * Counts every call first, then lets an injected failure end it before the blob is touched.
 */
#include "fake_store.hpp"

#include "utf16.hpp"

namespace orbilo::credential {

result<secret_buffer> fake_store::read() {
  ++calls_;
  if (failure_) return *failure_;
  if (!blob_) return store_error::no_entry;
  return decode_utf16le(blob_->bytes());
}

result<> fake_store::write(std::string_view token) {
  ++calls_;
  if (failure_) return *failure_;
  // Encoded into a local first, so a refused token leaves the old blob in place.
  auto blob = encode_utf16le(token);
  if (!blob) return blob.error();
  blob_ = std::move(blob.value());
  return {};
}

result<> fake_store::remove() {
  ++calls_;
  if (failure_) return *failure_;
  if (!blob_) return store_error::no_entry;
  blob_.reset();
  return {};
}

}  // namespace orbilo::credential
