#pragma once
// A fixed-size byte buffer for secrets that is overwritten with zeros before
// its memory is released. It never grows, so no unwiped copy is left behind by
// a reallocation.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orbilo::credential {

// Zeros memory in a way the optimiser may not drop.
void wipe(void* data, std::size_t size);
// Zeros the characters of a string the caller is about to release.
void wipe(std::string& text);

class secret_buffer {
 public:
  secret_buffer() = default;
  explicit secret_buffer(std::size_t size) : bytes_(size) {}
  explicit secret_buffer(std::span<const std::uint8_t> bytes) : bytes_(bytes.begin(), bytes.end()) {}
  ~secret_buffer() { clear(); }

  secret_buffer(secret_buffer&& other) noexcept = default;
  secret_buffer& operator=(secret_buffer&& other) noexcept {
    if (this != &other) {
      clear();
      bytes_ = std::move(other.bytes_);
    }
    return *this;
  }
  secret_buffer(const secret_buffer&) = delete;
  secret_buffer& operator=(const secret_buffer&) = delete;

  std::uint8_t* data() { return bytes_.data(); }
  const std::uint8_t* data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  std::span<const std::uint8_t> bytes() const { return bytes_; }
  std::string_view text() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }

  // Shortens the buffer in place after zeroing the dropped tail.
  void truncate(std::size_t size);
  void clear();

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace orbilo::credential
