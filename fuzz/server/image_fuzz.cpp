// An uploaded picture: sniffed by its first bytes, then decoded and scaled
// into the thumbnail, as an avatar or attachment upload does.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "media/thumbnail.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  auto kind = orbilo::media::sniff_image(bytes);
  auto thumbnail = orbilo::media::thumbnail_data_url(bytes, kind);
  if (thumbnail && (kind == orbilo::media::image_kind::unknown || thumbnail->rfind("data:image/jpeg;base64,", 0) != 0))
    std::abort();
  return 0;
}
