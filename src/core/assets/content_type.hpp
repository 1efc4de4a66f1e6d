#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace orbilo::assets {

// The type of a response, from the extension of the requested path (not of the file that
// answered it) and, for PNG and WOFF2, from the bytes' signature.
std::string_view content_type(std::string_view requested_path, std::span<const std::uint8_t> body);

}  // namespace orbilo::assets
