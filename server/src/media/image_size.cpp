#include "media/image_size.hpp"

#include <webp/decode.h>

namespace orbilo::media {
namespace {

long long big_endian(const std::string& b, std::size_t at, int n) {
  long long v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

std::optional<image_size> png_size(const std::string& b) {
  // Signature, then the IHDR chunk: length, type, width, height.
  if (b.size() < 24 || b.compare(12, 4, "IHDR") != 0) return std::nullopt;
  image_size size{big_endian(b, 16, 4), big_endian(b, 20, 4)};
  // PNG allows at most 2^31 - 1 a side; past it the header is broken, and the
  // pixel count of two 32-bit sides would not fit a long long.
  if (size.width > 0x7fffffff || size.height > 0x7fffffff) return std::nullopt;
  return size;
}

bool is_frame_header(unsigned char marker) {
  // SOF0..SOF15, without DHT (C4), JPG (C8) and DAC (CC).
  return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// Walks the segments by their lengths, so a thumbnail inside the EXIF segment
// is never mistaken for the picture; the decoder uses the first frame header.
std::optional<image_size> jpeg_size(const std::string& b) {
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (static_cast<unsigned char>(b[at]) != 0xff) return std::nullopt;
    auto marker = static_cast<unsigned char>(b[at + 1]);
    if (marker == 0xff) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {  // segments without a length
      at += 2;
      continue;
    }
    if (marker == 0xd9 || marker == 0xda) return std::nullopt;  // image data before any frame header
    auto length = static_cast<std::size_t>(big_endian(b, at + 2, 2));
    if (length < 2) return std::nullopt;
    if (is_frame_header(marker)) {
      if (length < 7 || at + 9 > b.size()) return std::nullopt;
      return image_size{big_endian(b, at + 7, 2), big_endian(b, at + 5, 2)};
    }
    at += 2 + length;
  }
  return std::nullopt;
}

std::optional<image_size> webp_size(const std::string& b) {
  int w = 0, h = 0;
  if (!WebPGetInfo(reinterpret_cast<const uint8_t*>(b.data()), b.size(), &w, &h)) return std::nullopt;
  return image_size{w, h};
}

}  // namespace

std::optional<image_size> read_image_size(const std::string& bytes, image_kind kind) {
  std::optional<image_size> size;
  if (kind == image_kind::png) size = png_size(bytes);
  else if (kind == image_kind::jpeg) size = jpeg_size(bytes);
  else if (kind == image_kind::webp) size = webp_size(bytes);
  if (!size || size->width <= 0 || size->height <= 0) return std::nullopt;
  return size;
}

}  // namespace orbilo::media
