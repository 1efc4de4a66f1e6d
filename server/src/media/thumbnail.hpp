#pragma once
#include <optional>
#include <string>

namespace orbilo::media {

enum class image_kind { unknown, png, jpeg, webp };

// Decided by the file's first bytes, never by its name or declared type.
image_kind sniff_image(const std::string& bytes);

// A small square JPEG of the picture; nothing when the picture cannot be
// decoded, has more than max_pixels or is a JPEG of a rare kind. Being
// re-encoded from the pixels, it carries none of the original's metadata
// (EXIF, location). It decodes outside bytes in the calling process: the
// server runs it only in the bounded decoder process (media/thumbnailer.hpp),
// tests and fuzzing call it directly.
std::optional<std::string> thumbnail_jpeg(const std::string& bytes, image_kind kind);

// A JPEG as a data: address, which the client's content policy lets it show.
std::string jpeg_data_url(const std::string& jpeg);

// Both at once, in this process (tests and fuzzing).
std::optional<std::string> thumbnail_data_url(const std::string& bytes, image_kind kind);

// Decoding bombs: a small file can declare enormous dimensions, so pictures
// are refused by the pixel count in their header before any decoding.
constexpr long long max_pixels = 40'000'000;

constexpr int thumbnail_size = 128;  // twice the largest chip, for sharp high-DPI display

}  // namespace orbilo::media
