#include "secret_buffer.hpp"

namespace orbilo::credential {

void wipe(void* data, std::size_t size) {
  // Writes through a volatile pointer are observable behaviour, so they survive
  // dead-store elimination even though the memory is freed right after.
  auto* p = static_cast<volatile std::uint8_t*>(data);
  for (std::size_t i = 0; i < size; ++i) p[i] = 0;
}

void wipe(std::string& text) {
  // The whole capacity: a shrinking assignment leaves old characters past size().
  wipe(text.data(), text.capacity());
  text.clear();
}

void secret_buffer::truncate(std::size_t size) {
  if (size >= bytes_.size()) return;
  wipe(bytes_.data() + size, bytes_.size() - size);
  bytes_.resize(size);  // shrinking never reallocates
}

void secret_buffer::clear() {
  wipe(bytes_.data(), bytes_.size());
  bytes_.clear();
}

}  // namespace orbilo::credential
