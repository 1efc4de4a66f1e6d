/*
 * Converts a token between UTF-8 and UTF-16LE bytes and measures it in UTF-16 units. Both
 * directions walk their input twice: the first pass validates and counts, so the second can fill a
 * buffer of exactly that size without checking bounds. The UTF-8 readers all go through next_utf8,
 * so they agree on what is malformed, while each_utf16 does the same job for blobs.
 */
#include "utf16.hpp"

#include <optional>

namespace orbilo::credential {
namespace {

// Reads one scalar value at `pos` and advances past it; nullopt on malformed input.
std::optional<char32_t> next_utf8(std::string_view text, std::size_t& pos) {
  // A plain char may be signed, so bytes are made unsigned before the masks and comparisons.
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  // Needs pos < text.size(), which each caller's loop condition ensures.
  const std::uint8_t lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  std::size_t extra = 0;
  char32_t value = 0;
  // The smallest value that needs this many bytes. C0 80 decodes to 0, below 0x80, and is refused
  // as overlong.
  char32_t min = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, value = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, value = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, value = lead & 0x07, min = 0x10000;
  } else {
    return std::nullopt;
  }
  // Subtracting cannot wrap because pos is inside the text. E2 82 at the end leaves 2 bytes with
  // extra = 2, so it is refused before the loop reads past the end.
  if (text.size() - pos <= extra) return std::nullopt;
  for (std::size_t i = 1; i <= extra; ++i) {
    const std::uint8_t next = byte(pos + i);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (next & 0x3F);
  }
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  pos += extra + 1;
  return value;
}

std::size_t utf8_size(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

std::uint8_t* put_utf8(std::uint8_t* out, char32_t c) {
  if (c < 0x80) {
    *out++ = static_cast<std::uint8_t>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<std::uint8_t>(0xC0 | (c >> 6));
    *out++ = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<std::uint8_t>(0xE0 | (c >> 12));
    *out++ = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<std::uint8_t>(0xF0 | (c >> 18));
    *out++ = static_cast<std::uint8_t>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
  }
  return out;
}

// Writes the low byte first whatever the host's byte order.
std::uint8_t* put_unit(std::uint8_t* out, char16_t unit) {
  *out++ = static_cast<std::uint8_t>(unit & 0xFF);
  *out++ = static_cast<std::uint8_t>(unit >> 8);
  return out;
}

// Walks a UTF-16LE blob, calling `emit` with each scalar value; false on a bad blob.
template <class Emit>
bool each_utf16(std::span<const std::uint8_t> blob, Emit emit) {
  if (blob.size() % 2 != 0) return false;
  const std::size_t units = blob.size() / 2;
  const auto unit = [&](std::size_t i) -> char16_t {
    return static_cast<char16_t>(blob[2 * i] | (blob[2 * i + 1] << 8));
  };
  for (std::size_t i = 0; i < units; ++i) {
    const char16_t u = unit(i);
    // A valid pair's low half is skipped below, so one met here has no high half before it.
    if (u >= 0xDC00 && u <= 0xDFFF) return false;
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 == units) return false;
      const char16_t low = unit(i + 1);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      emit(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00));
      ++i;
    } else {
      emit(u);
    }
  }
  return true;
}

}  // namespace

bool is_utf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    if (!next_utf8(text, pos)) return false;
  }
  return true;
}

result<std::size_t> utf16_length(std::string_view utf8) {
  std::size_t units = 0;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const auto c = next_utf8(utf8, pos);
    if (!c) return store_error::bad_data;
    units += *c >= 0x10000 ? 2 : 1;
  }
  return units;
}

result<secret_buffer> encode_utf16le(std::string_view utf8) {
  const auto units = utf16_length(utf8);
  if (!units) return units.error();
  // The limit counts units, not bytes: 1,280 two-byte characters fit, but 641 characters past
  // U+FFFF need 1,282 units and do not.
  if (units.value() > max_token_units) return store_error::too_long;

  secret_buffer blob(units.value() * 2);
  std::uint8_t* out = blob.data();
  for (std::size_t pos = 0; pos < utf8.size();) {
    // Dereferenced unchecked because utf16_length has already accepted the whole text.
    const char32_t c = *next_utf8(utf8, pos);
    if (c >= 0x10000) {
      // The reverse of the pairing above: 0x1F600 leaves 0xF600, which splits into D83D and DE00.
      out = put_unit(out, static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out = put_unit(out, static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out = put_unit(out, static_cast<char16_t>(c));
    }
  }
  return blob;
}

result<secret_buffer> decode_utf16le(std::span<const std::uint8_t> blob) {
  // Two passes, so the output is allocated once at its final size.
  std::size_t size = 0;
  // A bad blob may have added to size before it is found out, but that partial count is dropped
  // here.
  if (!each_utf16(blob, [&](char32_t c) { size += utf8_size(c); })) return store_error::bad_data;
  secret_buffer text(size);
  std::uint8_t* out = text.data();
  each_utf16(blob, [&](char32_t c) { out = put_utf8(out, c); });
  return text;
}

}  // namespace orbilo::credential
