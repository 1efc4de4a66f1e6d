#pragma once
#include <optional>
#include <string>

#include "media/thumbnail.hpp"

namespace orbilo::media {

struct image_size {
  long long width = 0;
  long long height = 0;
  long long pixels() const { return width * height; }
};

// The dimensions a picture declares in its header, read without decoding any
// pixels; nothing when the header is missing, broken or declares no area.
std::optional<image_size> read_image_size(const std::string& bytes, image_kind kind);

}  // namespace orbilo::media
