#include <gtest/gtest.h>

#include "media/jpeg_layout.hpp"
#include "support/images.hpp"

using orbilo::media::is_common_jpeg;
using orbilo::media::jpeg_scans_max;

namespace {

std::string segment(unsigned char marker, const std::string& payload) {
  auto length = payload.size() + 2;
  return std::string{'\xff', static_cast<char>(marker), static_cast<char>(length >> 8), static_cast<char>(length & 0xff)} +
         payload;
}

const std::string soi("\xff\xd8", 2), eoi("\xff\xd9", 2);
// 16 x 16, one component.
std::string frame(unsigned char marker) { return segment(marker, std::string("\x08\x00\x10\x00\x10\x01\x01\x11\x00", 9)); }
// A scan header and its entropy-coded data.
std::string scan(const std::string& data = "\x12\x34") { return segment(0xda, std::string("\x01\x01\x00\x00\x3f\x00", 6)) + data; }
std::string scans(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += scan();
  return out;
}
std::string picture(unsigned char sof, const std::string& body) { return soi + frame(sof) + body + eoi; }

// Found by fuzzing: arithmetic-coded and cut short, it kept libjpeg decoding without end.
const std::string endless_decode = [] {
  const char* b64 =
      "/9j/4AAQSkZJRgABAAEABAAAAQD/2wBDABALDA4MChcODQ4SERATGCgaGBYWGDAjJR0oOjM9QDkzODdASFxOQERXRTc4UG1RV19iZ2hn/////"
      "3BkeFxlZ2P/2wBDARESEhgVGC8aGi9jQjhCY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY0FjY2P/yQARCAAD"
      "AAUDASIAAhEBAxEA/9oADAMBAAIRAxE/AI0=";
  gsize n = 0;
  guchar* raw = g_base64_decode(b64, &n);
  std::string out(reinterpret_cast<char*>(raw), n);
  g_free(raw);
  return out;
}();

}  // namespace

TEST(JpegLayout, TakesWhatCamerasAndTheWebWriteAndRefusesTheRest) {
  struct row {
    const char* what;
    std::string bytes;
    bool common;
  } rows[] = {
      // Taken
      {"a real baseline photo", orbilo::testing::encode_image(64, 48, "jpeg"), true},
      {"extended sequential", picture(0xc1, scan()), true},
      {"progressive with the most scans allowed", picture(0xc2, scans(jpeg_scans_max)), true},
      {"scan data with stuffed zeros, restarts and fill", picture(0xc0, scan(std::string("\xff\x00\x01\xff\xd0\x02\xff\xff\xd1\x03", 10))), true},
      {"a frame header inside EXIF is skipped", soi + segment(0xe1, std::string("Exif\0\0\xff\xc9\0\x11", 10)) + frame(0xc0) + scan() + eoi, true},
      {"cut short in its scan data", (soi + frame(0xc2) + scan()).substr(0, 20), true},
      // Refused
      {"the photo that kept the decoder busy", endless_decode, false},
      {"arithmetic-coded sequential", picture(0xc9, scan()), false},
      {"arithmetic-coded progressive", picture(0xca, scan()), false},
      {"arithmetic conditioning tables", soi + segment(0xcc, std::string("\x00\x10", 2)) + frame(0xc0) + scan() + eoi, false},
      {"lossless", picture(0xc3, scan()), false},
      {"hierarchical", picture(0xc5, scan()), false},
      {"a hierarchical progression header", soi + segment(0xde, std::string(9, '\x01')) + frame(0xc0) + scan() + eoi, false},
      {"one scan more than allowed", picture(0xc2, scans(jpeg_scans_max + 1)), false},
      {"many scans hidden behind stuffed bytes", picture(0xc2, scans(jpeg_scans_max) + scan(std::string("\xff\x00", 2)) + scan()), false},
      {"two frames", soi + frame(0xc0) + frame(0xc2) + scan() + eoi, false},
      {"a scan before any frame", soi + scan() + frame(0xc0) + eoi, false},
      {"a second start of image", soi + frame(0xc0) + soi + scan() + eoi, false},
      {"a segment shorter than its length field", soi + std::string("\xff\xe0\x00\x01", 4) + frame(0xc0) + eoi, false},
      {"not a jpeg", "\x89PNG\r\n\x1a\n", false},
  };
  for (auto& r : rows) EXPECT_EQ(is_common_jpeg(r.bytes), r.common) << r.what;
}
