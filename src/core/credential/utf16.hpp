#pragma once
// The token's stored form on Windows: UTF-16 little-endian code units without
// a terminating zero. Also the token limit, which every platform applies the
// same way so that a token accepted on one is accepted on all.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "credential_store.hpp"

namespace orbilo::credential {

// Windows' CRED_MAX_CREDENTIAL_BLOB_SIZE is 2,560 bytes: 1,280 UTF-16 units.
inline constexpr std::size_t max_token_units = 1280;

// Strict UTF-8: no overlong forms, no encoded surrogates, nothing past U+10FFFF.
bool is_utf8(std::string_view text);

// The number of UTF-16 code units of a UTF-8 text; bad_data when it is not UTF-8.
result<std::size_t> utf16_length(std::string_view utf8);

// bad_data for text that is not UTF-8, too_long past max_token_units.
result<secret_buffer> encode_utf16le(std::string_view utf8);

// bad_data for an odd byte count or an unpaired surrogate. The result is UTF-8.
result<secret_buffer> decode_utf16le(std::span<const std::uint8_t> blob);

}  // namespace orbilo::credential
