#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orbilo::assets {

// Decodes a Brotli stream that must expand to exactly `original_size` bytes; anything
// else (a damaged stream, a different length) is std::nullopt.
std::optional<std::vector<std::uint8_t>> brotli_decode(std::span<const std::uint8_t> compressed,
                                                       std::size_t original_size);

}  // namespace orbilo::assets
